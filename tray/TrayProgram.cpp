#include "tray/TrayProgram.h"

#include "common/messages/StaleWindowSockets.h"
#include "common/system/ShutdownSignals.h"
#include "tray/FormSplash.h"
#include "tray/TrayResources.h"
#include "tray/TrayStrings.h"

#include <QApplication>

using namespace pindra;

int RunTrayHost(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PruneStaleWindowSockets();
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
