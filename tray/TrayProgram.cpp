#include "tray/TrayProgram.h"

#include "common/system/FileSizeLimit.h"
#include "common/system/ShutdownSignals.h"
#include "tray/FormSplash.h"
#include "tray/TrayResources.h"
#include "tray/TrayStrings.h"

#include <QApplication>

using namespace pindra;

int RunTrayHost(int argc, char *argv[])
{
    IgnoreFileSizeLimitSignal(); // a save beyond ulimit -f fails instead of ending the program
    QApplication app(argc, argv);
    QApplication::setApplicationName(TrayStrings::ApplicationTitle);
    QApplication::setWindowIcon(MainIcon());
    // The host lives in the tray: closing the settings window or the notes list must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    ShutdownSignals terminationSignals;
    QObject::connect(&terminationSignals, &ShutdownSignals::received, &app, &QCoreApplication::quit);

    TFormSplash FormSplash;
    FormSplash.show();
    return QApplication::exec();
}
