// Text pasted with the middle button, from another program's selection, reaches the note's file
// without any key, also when the note is ended right after the paste.
#include "common/text/TextFile.h"
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>

using namespace pindra;

// Each test runs notes in one display session, ends it, then starts the tray host on a fresh
// display and checks what the restore records in the config folder bring back.
class TestE2eNotePaste : public QObject
{
    Q_OBJECT
private slots:
    // Two rows: the note either runs on after the paste or gets SIGTERM as soon as the helper
    // reports that it served the text.
    void middleButtonPasteIsSaved_data();
    void middleButtonPasteIsSaved();
};

namespace {

// Answers the one note file's text; with no file or several it answers a marker with the count,
// and an unreadable file gives a marker too, so a failed comparison shows what was on disk.
QString SavedNoteText(const E2eSession &session)
{
    const QStringList texts = QDir(session.notesPath()).entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (texts.size() != 1)
        return QStringLiteral("<%1 note files>").arg(texts.size());
    return LoadTextFile(session.notesPath() + texts[0]).value_or(QStringLiteral("<unreadable>"));
}

int SignalCount(const QString &signalFile, const QByteArray &line)
{
    QFile file(signalFile);
    // An absent log counts as zero, so the waits below just keep polling until the helper has
    // written it.
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count(line + '\n')) : 0;
}

} // namespace

void TestE2eNotePaste::middleButtonPasteIsSaved_data()
{
    QTest::addColumn<bool>("terminateRightAfter");
    QTest::newRow("the note runs on") << false;
    QTest::newRow("SIGTERM as soon as the text is handed over") << true;
}

void TestE2eNotePaste::middleButtonPasteIsSaved()
{
    QFETCH(bool, terminateRightAfter);
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    const std::optional<QRect> geometry = session.windowGeometry(window);
    QVERIFY2(geometry, qPrintable(session.errorString()));

    const QString signalFile = session.homePath() + QStringLiteral("selection.log");
    const QString pasted = QStringLiteral("Pasted from the selection, no key pressed");
    QVERIFY(session.startProgram(E2eSession::helperPath(QStringLiteral("e2e_selection_source")),
                                 {pasted, signalFile}));
    // The click waits until the helper has logged "owner" exactly once, so there is a selection to
    // paste.
    QVERIFY(E2eSession::waitUntil([&] { return SignalCount(signalFile, "owner") == 1; }));

    // The text box fills the note below its tool bars.
    const QPoint inText = geometry->topLeft() + QPoint(60, 60);
    // Button 2 is the middle button, which pastes the selection at the pointer.
    QVERIFY2(session.click(inText.x(), inText.y(), 2), qPrintable(session.errorString()));
    if (terminateRightAfter) {
        // SIGTERM goes straight after the helper logs "served", so the note must save the
        // handed-over text on its way out and still exit with code 0.
        QVERIFY(E2eSession::waitUntil([&] { return SignalCount(signalFile, "served") >= 1; }));
        ::kill(pid_t(note->processId()), SIGTERM);
        QVERIFY(note->waitForFinished(5000));
        QCOMPARE(note->exitCode(), 0);
        QCOMPARE(SavedNoteText(session), pasted);
    } else {
        QVERIFY2(E2eSession::waitUntil([&] { return SavedNoteText(session) == pasted; }),
                 qPrintable(SavedNoteText(session)));
    }
}

QTEST_MAIN(TestE2eNotePaste)
#include "tst_e2e_note_paste.moc"
