// Feeds every file of a target's corpus folder to the target once: a quick regression check that
// keeps each input fuzzing ever broke (or that covers a corner) working in the regular build.
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>

int main()
{
    const QDir corpus(QStringLiteral(PINDRA_FUZZ_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "no inputs in %s\n", PINDRA_FUZZ_CORPUS);
        return 1;
    }
    for (const QString &name : names) {
        QFile file(corpus.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(name));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%lld inputs passed\n", static_cast<long long>(names.size()));
    return 0;
}
