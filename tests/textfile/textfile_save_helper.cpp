// Saves a note text the way a note does at a key release: textfile_save_helper <file> <text> [--end-at-once].
// Starts like the programs do (the file size limit signal ignored). When the file call interrupter is
// preloaded, it is armed around the save alone, up to the save's last step in the background. Prints "saved"
// or the error, then "calls <n>": the number of file-changing calls the interrupter counted. Exit code 0 when
// saved, 1 when not.
#include "common/system/FileSizeLimit.h"
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>

using namespace pindra;

int main(int argc, char *argv[])
{
    IgnoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool endAtOnce = args.size() == 4 && args.at(3) == QLatin1String("--end-at-once");
    if (args.size() != 3 && !endAtOnce) {
        std::fprintf(stderr, "usage: textfile_save_helper <file> <text> [--end-at-once]\n");
        return 2;
    }
    const auto arm = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "pindra_interrupter_arm"));
    const auto disarm = reinterpret_cast<long (*)()>(::dlsym(RTLD_DEFAULT, "pindra_interrupter_disarm"));

    QString error;
    if (arm)
        arm();
    const bool saved = SaveTextFile(args.at(1), args.at(2), &error);
    if (endAtOnce)
        return saved ? 0 : 1;
    WaitForSavesToSettle(); // its last step runs in the background
    const long calls = disarm ? disarm() : 0;

    std::printf("%s\ncalls %ld\n", saved ? "saved" : qPrintable(error), calls);
    return saved ? 0 : 1;
}
