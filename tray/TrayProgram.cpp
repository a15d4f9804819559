#include "tray/TrayProgram.h"

#include "common/gui/MessageBox.h"
#include "common/gui/QtPlatformChoice.h"
#include "common/gui/SessionRestart.h"
#include "common/messages/StaleWindowSockets.h"
#include "common/paths/ProgramCommandLine.h"
#include "common/system/FileSizeLimit.h"
#include "common/system/MemoryRelease.h"
#include "common/system/ShutdownSignals.h"
#include "components/KestrixDialog.h"
#include "tray/FormSplash.h"
#include "tray/HostStartLock.h"
#include "tray/RunningHost.h"
#include "tray/TrayResources.h"
#include "tray/TrayStrings.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>

using namespace pindra;

namespace {

const CommandLineSyntax TraySyntax{
    QStringLiteral("Lumora"),
    QStringLiteral("Pindra's tray host: starts sticky notes from its notification-area icon. With a "
                   "request, asks the session's running host for it, or becomes the host and does it."),
    {},
    {},
    HostRequestOptions()};

// Long enough for another start to make its window findable; its start-up can take longer only
// while it shows a box (a settings file it cannot write), and this start then gives up.
constexpr int HostStartWaitMs = 10000;

} // namespace

int RunTrayHost(int argc, char *argv[])
{
    // Answered before anything needs a display.
    const CommandLineRequest command = ParseCommandLine(ArgumentsOf(argc, argv), TraySyntax);
    if (const std::optional<int> exitCode = AnswerCommandLine(command, TraySyntax))
        return *exitCode;
    const HostRequest request = HostRequestFor(command.requestOption);
    // Before the main window, whose creation resets the note counter of the running host.
    if (HandRequestToRunningHost(request))
        return 0;
    // Another start may be becoming the host this very moment: one at a time looks and decides.
    ScopedFileLock hostStart = LockHostStart(QDeadlineTimer(HostStartWaitMs));
    if (hostStart.errorCode() == EWOULDBLOCK) {
        std::fputs("Lumora: the tray host of this session is still starting; try again once its icon "
                   "shows.\n",
                   stderr);
        return 1;
    }
    if (HandRequestToRunningHost(request))
        return 0;
    ChooseQtPlatform();
    IgnoreFileSizeLimitSignal(); // a save beyond ulimit -f fails instead of ending the program
    ReturnLargeFreesPromptly();  // the notes list's memory goes back once it is freed
    // Qt sees no arguments: the host takes none but our own options.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    DeclineSessionRestart(app);
    PruneStaleWindowSockets();
    QApplication::setApplicationName(TrayStrings::ApplicationTitle);
    QApplication::setWindowIcon(MainIcon());
    // The host lives in the tray: closing the settings window or the notes list must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The file dialog library, when there is one, is bound before the first window and for the
    // whole run.
    KestrixDialogModule kestrixDialogs;

    ShutdownSignals terminationSignals;
    // A box open at that moment closes and no new one opens, so nothing holds up the end.
    QObject::connect(&terminationSignals, &ShutdownSignals::received, &app, [] {
        MessageBox::setProgramEnding();
        QCoreApplication::quit();
    });

    TFormSplash FormSplash;
    // Findable now: a start waiting for the lock finds this host and hands it its request.
    hostStart.release();
    // The signal came while a box was open during start-up, before there was a loop to quit.
    if (MessageBox::isProgramEnding())
        return 0;
    FormSplash.show();
    FormSplash.CarryOutStartRequest(request);
    return QApplication::exec();
}
