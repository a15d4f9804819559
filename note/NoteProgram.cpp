#include "note/NoteProgram.h"

#include "common/gui/MessageBox.h"
#include "common/gui/QtPlatformChoice.h"
#include "common/gui/WindowPixelTransfer.h"
#include "common/system/FileSizeLimit.h"
#include "common/system/ShutdownSignals.h"
#include "note/FormNote.h"
#include "note/NoteProcess.h"
#include "note/StaleNoteClaims.h"

#include <QApplication>

using namespace pindra;

int RunNoteProgram(int argc, char *argv[])
{
    ChooseQtPlatform();
    // The countdown repaints every second; this spares each repaint a round trip to the X server.
    SendWindowPixelsThroughSocket();
    IgnoreFileSizeLimitSignal(); // a save beyond ulimit -f fails instead of ending the program
    QApplication app(argc, argv);
    PruneStaleNoteRuntimeFiles();
    QApplication::setApplicationName(QStringLiteral("Pindra"));
    // The note decides itself when the program ends (its time is up, it was trashed or closed).
    QApplication::setQuitOnLastWindowClosed(false);
    NoteProcess process;
    process.host.RegisterNoteMessages();
    process.host.FindTrayHostWindow();
    // Installed before the window exists, so a session that ends while the note starts up still
    // lets it save its settings. A signal that comes while the window is being made (a warning box
    // may be open then) closes the box and ends the note as soon as the window is there.
    ShutdownSignals termination;
    QObject::connect(&termination, &ShutdownSignals::received, &app, [] { MessageBox::setProgramEnding(); });

    TFormNote note(process, QApplication::arguments().value(1));
    QObject::connect(&note, &TFormNote::exitRequested, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&termination, &ShutdownSignals::received, &note, &TFormNote::MenuExitClick);
    // Creating the window may already have ended the note; the destructor then saves and cleans up.
    if (note.IsEnding() || MessageBox::isProgramEnding())
        return 0;
    note.ShowWhenPlaced();
    return app.exec();
}
