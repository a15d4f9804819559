// A program file whose version strings are read back (the about box, the tray's version check).
// The bytes go into a file, as ReadElfSection reads files only; a section it returns fits both the
// file and the size limit, and the version getters always give a text.
#include "common/paths/ElfSection.h"
#include "common/paths/VersionInfo.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pindra;

namespace {
// One folder for the whole run; each input overwrites the same file.
const QString &InputPath()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("program"));
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &path = InputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort(); // nothing to fuzz without the file
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    constexpr qint64 limit = 4096;
    for (const QByteArray &name : {QByteArrayLiteral("pindra_version"), QByteArrayLiteral(".shstrtab")}) {
        if (const std::optional<QByteArray> section = ReadElfSection(path, name, limit)) {
            PINDRA_FUZZ_REQUIRE(section->size() <= limit);
            PINDRA_FUZZ_REQUIRE(section->size() <= qsizetype(size));
        }
    }
    PINDRA_FUZZ_REQUIRE(!GetFileVersion(path).isNull());
    GetFileDescription(path);
    const QString company = GetCompanyName(path);
    PINDRA_FUZZ_REQUIRE(company.isEmpty() || !company.trimmed().isEmpty());
    return 0;
}
