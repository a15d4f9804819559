// Stores the settings window's eleven [Configuration] keys the way OK and Apply do, each value
// changed from the window's defaults: settings_configuration_writer <file>. When the file call
// interrupter is preloaded, it is armed around the save alone. Prints "saved" or the error, then
// "calls <n>": the number of file-changing calls the interrupter counted. Exit code 0 when saved.
#include "common/settings/HostSettingsFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>

using namespace pindra;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: settings_configuration_writer <file>\n");
        return 2;
    }
    HostConfiguration changed;
    changed.log = false;
    changed.autoRun = true;
    changed.custom = {.color = 0x563412,
                      .fontSize = 12,
                      .fontColor = 0xFF0000,
                      .font = QStringLiteral("DejaVu Sans"),
                      .bold = false,
                      .italic = true,
                      .hours = 5,
                      .minutes = 7};
    changed.alertFile = QStringLiteral("/sounds/bell.ogg");

    const auto arm = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "pindra_interrupter_arm"));
    const auto disarm = reinterpret_cast<long (*)()>(::dlsym(RTLD_DEFAULT, "pindra_interrupter_disarm"));
    IniFile file(args.at(1));
    QString outcome = QStringLiteral("saved");
    if (arm)
        arm();
    try {
        changed.Save(file);
    } catch (const std::exception &error) {
        outcome = QString::fromUtf8(error.what());
    }
    const long calls = disarm ? disarm() : 0;
    std::printf("%s\ncalls %ld\n", qPrintable(outcome), calls);
    return outcome == QLatin1String("saved") ? 0 : 1;
}
