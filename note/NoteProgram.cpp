#include "note/NoteProgram.h"

#include "common/gui/MessageBox.h"
#include "common/gui/QtPlatformChoice.h"
#include "common/gui/SessionRestart.h"
#include "common/gui/WindowPixelTransfer.h"
#include "common/paths/Paths.h"
#include "common/paths/ProgramCommandLine.h"
#include "common/settings/HostSettingsFile.h"
#include "common/settings/IniFile.h"
#include "common/system/FileSizeLimit.h"
#include "common/system/ShutdownSignals.h"
#include "note/FormNote.h"
#include "note/NoteProcess.h"
#include "note/StaleNoteClaims.h"

#include <QApplication>

using namespace pindra;

namespace {

const CommandLineSyntax NoteSyntax{
    QStringLiteral("Pindra"),
    QStringLiteral("Shows one sticky note: a new one, or the note FILE reopened."),
    QStringLiteral("FILE"),
    QStringLiteral("Note text file to reopen. Put a name that starts with '-' after '--'."),
    {},
    QStringLiteral("restore"),
    QStringLiteral("RECORD"),
    QStringLiteral("Brings back the note a restore record keeps (the tray host does this at its start).")};

// A note keeps a restore record unless the user turned restoring off. A note started from a record
// takes that record over, or shows nothing when it cannot (the record's note still runs, another
// note took it first, or it is gone or unreadable): no note is ever on screen twice.
bool PrepareRestoreRecord(NoteProcess &process, const QString &recordToRestore)
{
    if (!recordToRestore.isEmpty()) {
        process.restored = process.record.TakeOver(recordToRestore, GetRestoreFolder());
        return process.restored.has_value();
    }
    if (LoadRestoreNotes(IniFile(GetSharedSettingsFileName()).Read()))
        process.record.StartNew(GetRestoreFolder());
    return true;
}

} // namespace

int RunNoteProgram(int argc, char *argv[])
{
    // Answered before anything needs a display.
    const CommandLineRequest command = ParseCommandLine(ArgumentsOf(argc, argv), NoteSyntax);
    if (const std::optional<int> exitCode = AnswerCommandLine(command, NoteSyntax))
        return *exitCode;
    ChooseQtPlatform();
    // The countdown repaints every second; this spares each repaint a round trip to the X server.
    SendWindowPixelsThroughSocket();
    IgnoreFileSizeLimitSignal(); // a save beyond ulimit -f fails instead of ending the program
    // Qt sees no arguments: they were ours, and a note file named like one of Qt's options
    // ("-- -reverse") must not change how Qt runs.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    DeclineSessionRestart(app);
    PruneStaleNoteRuntimeFiles();
    QApplication::setApplicationName(QStringLiteral("Pindra"));
    // The note decides itself when the program ends (its time is up, it was trashed or closed).
    QApplication::setQuitOnLastWindowClosed(false);
    NoteProcess process;
    if (!PrepareRestoreRecord(process, command.optionValue))
        return 0;
    process.host.RegisterNoteMessages();
    process.host.FindTrayHostWindow();
    // Installed before the window exists, so a session that ends while the note starts up still
    // lets it save its settings. A signal that comes while the window is being made (a warning box
    // may be open then) closes the box and ends the note as soon as the window is there.
    ShutdownSignals termination;
    QObject::connect(&termination, &ShutdownSignals::received, &app, [] { MessageBox::setProgramEnding(); });

    TFormNote note(process, command.file);
    QObject::connect(&note, &TFormNote::exitRequested, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&termination, &ShutdownSignals::received, &note, &TFormNote::MenuExitClick);
    // Creating the window may already have ended the note; the destructor then saves and cleans up.
    if (note.IsEnding() || MessageBox::isProgramEnding())
        return 0;
    note.ShowWhenPlaced();
    return app.exec();
}
