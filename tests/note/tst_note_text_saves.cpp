// Text that reaches the note without a key release is saved too, and nothing changed is lost when
// the note ends, whichever way it ends.
#include "../mock/MockClock.h"
#include "NoteFixture.h"
#include "common/text/TextFile.h"
#include "note/TextSaveTimer.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>

using namespace pindra;
using namespace note_test;

namespace {

enum class Change { MenuPaste, MenuCut, MenuUndo, Drop, InputMethodCommit };
enum class Ending { MenuExit, CloseByDesktop, Trash, TimeUp, WindowDestroyed };

// A missing file gives a text no note holds, so a test can tell no file from an empty one.
QString SavedText(const QString &path)
{
    return LoadTextFile(path).value_or(QStringLiteral("<no file>"));
}

// Enter, move and drop are sent straight to the widget with the same data at point 5, 5, as in a
// real drag, so text arrives with no key press or release.
void DropText(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

void CommitThroughInputMethod(QWidget *target, const QString &text)
{
    // An input method event with no preedit text and a commit string inserts the text as composed
    // input does, with no key event.
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Ending)

class TestNoteTextSaves : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void changesWithoutAKeyAreSaved_data();
    void changesWithoutAKeyAreSaved();
    void endingSavesAPendingChange_data();
    void endingSavesAPendingChange();
    void endThroughExitSavesAPendingChange();
    void reopenedFileStaysAsItWasUntilAnEdit();
    void burstOfChangesIsOneSave();
    void heldKeyRepeatsWaitForTheRelease();
};

// Runs before each test: fresh folders, and a clipboard holding the text that the paste cases
// expect.
void TestNoteTextSaves::init()
{
    ResetFolders();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
}

void TestNoteTextSaves::changesWithoutAKeyAreSaved_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedOnDisk");
    const QString noFile = QStringLiteral("<no file>");
    QTest::newRow("Paste from the menu")
        << Change::MenuPaste << QStringLiteral("abcpasted") << QStringLiteral("abcpasted");
    // The cursor stands after abc; moving left with the anchor kept selects c, and cutting it
    // leaves ab.
    QTest::newRow("Cut from the menu") << Change::MenuCut << QStringLiteral("ab") << QStringLiteral("ab");
    // The typing was one step to undo: blank text, no file.
    QTest::newRow("Undo from the menu") << Change::MenuUndo << QString() << noFile;
    // The drop at the top left puts the dropped text before abc.
    QTest::newRow("drop") << Change::Drop << QStringLiteral("droppedabc") << QStringLiteral("droppedabc");
    QTest::newRow("input method commit")
        << Change::InputMethodCommit << QStringLiteral("abc日本語") << QStringLiteral("abc日本語");
}

void TestNoteTextSaves::changesWithoutAKeyAreSaved()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    QFETCH(QString, expectedOnDisk);
    DrivenNote note;
    QTest::keyClicks(note.memo(), QStringLiteral("abc"));
    // The typed keys are saved before the change under test, so the later comparison shows only
    // that change.
    QCOMPARE(SavedText(note->NoteFileName()), QStringLiteral("abc"));
    switch (change) {
    case Change::MenuPaste:
        note->Paste1Click();
        break;
    case Change::MenuCut:
        note.memo()->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        note->Cut1Click();
        break;
    case Change::MenuUndo:
        note->o1Click();
        break;
    case Change::Drop:
        DropText(note.memo()->viewport(), QStringLiteral("dropped"));
        break;
    case Change::InputMethodCommit:
        CommitThroughInputMethod(note.memo(), QStringLiteral("日本語"));
        break;
    }
    QCOMPARE(note.memo()->toPlainText(), expected);
    // QTRY waits, since the save can come after the event that changed the text.
    QTRY_COMPARE(SavedText(note->NoteFileName()), expectedOnDisk);
}

void TestNoteTextSaves::endingSavesAPendingChange_data()
{
    QTest::addColumn<Ending>("ending");
    // This row uses the menu's exit action, which ends the note without the fade.
    QTest::newRow("Trash this note, without the fade") << Ending::MenuExit;
    QTest::newRow("closed by the desktop") << Ending::CloseByDesktop;
    QTest::newRow("close button and fade") << Ending::Trash;
    QTest::newRow("time up") << Ending::TimeUp;
    QTest::newRow("window destroyed") << Ending::WindowDestroyed;
}

void TestNoteTextSaves::endingSavesAPendingChange()
{
    QFETCH(Ending, ending);
    MockClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    DrivenNote note;
    const QString file = note->NoteFileName();
    // The change and the end come within one event: nothing else gets a turn in between.
    note->Paste1Click();
    switch (ending) {
    case Ending::MenuExit:
        note->MenuExitClick();
        break;
    case Ending::CloseByDesktop:
        note->close();
        break;
    case Ending::Trash:
        note->ButtonCloseClick();
        // The fade timer's slot is called directly instead of waiting for the timer.
        note->Timer10msTimer();
        break;
    case Ending::TimeUp:
        // Three hours are the Yellow note's 10800 second life; calling the one-second timer's slot
        // then finds the time up.
        clock.advanceSecs(3 * 60 * 60);
        note->Timer1sTimer();
        break;
    case Ending::WindowDestroyed:
        // Destroying the form leaves no note to ask, so IsEnding is checked for the other endings
        // only.
        note.form.reset();
        break;
    }
    if (ending != Ending::WindowDestroyed)
        QVERIFY(note->IsEnding());
    QCOMPARE(SavedText(file), QStringLiteral("pasted"));
}

// Qt ends the program through exit() when the X server goes away: no event loop, no destructor.
void TestNoteTextSaves::endThroughExitSavesAPendingChange()
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/note_exit_helper"),
                 {QStringLiteral("typed before the end")});
    QVERIFY(helper.waitForFinished(30000));
    // The helper exits with code 1 and prints the note's file name on its standard output.
    QCOMPARE(helper.exitCode(), 1);
    const QString file = QString::fromUtf8(helper.readAllStandardOutput()).trimmed();
    QVERIFY2(!file.isEmpty(), "the helper names the note's file");
    QCOMPARE(SavedText(file), QStringLiteral("typed before the end"));
}

void TestNoteTextSaves::reopenedFileStaysAsItWasUntilAnEdit()
{
    const QString file = GetNotesFolder() + QStringLiteral("2020.01.02 03-04-05.txt");
    // The bytes are written raw and compared byte for byte after a font and colour change and an
    // exit, so a change of style alone must not rewrite the file.
    const QByteArray utf8("kept\nas it is");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(utf8);
    }
    DrivenNote note(file);
    // A zero wait lets the events the note posted while opening run before the clicks.
    QTest::qWait(0);
    note->ToolButtonCustomClick(); // a new font and colour for the whole text
    note->MenuExitClick();
    QCOMPARE(ReadBytes(file), utf8);
}

void TestNoteTextSaves::burstOfChangesIsOneSave()
{
    int saves = 0;
    TextSaveTimer timer([&] { ++saves; }, nullptr);
    for (int i = 0; i < 3; ++i)
        timer.textChanged();
    // Three changes in one event give no save while it runs and exactly one after; the 20 ms wait
    // shows no second save follows.
    QCOMPARE(saves, 0); // not while the event that made the changes runs
    QTRY_COMPARE(saves, 1);
    QTest::qWait(20);
    QCOMPARE(saves, 1);
}

void TestNoteTextSaves::heldKeyRepeatsWaitForTheRelease()
{
    int saves = 0;
    TextSaveTimer timer([&] { ++saves; }, nullptr);
    // A change after keyPressed(true) is not made pending, as for a held key repeating.
    timer.keyPressed(true);
    timer.textChanged();
    QVERIFY(!timer.isPending());
    // The release went elsewhere: losing the keyboard saves the repeats.
    timer.focusLost();
    QTRY_COMPARE(saves, 1);
    // After keyPressed(false) a change is pending again.
    timer.keyPressed(false);
    timer.textChanged();
    QVERIFY(timer.isPending());
}

QTEST_MAIN(TestNoteTextSaves)
#include "tst_note_text_saves.moc"
