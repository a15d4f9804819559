// The note's text and parameters files, byte for byte.
#include "../mock/MockClock.h"
#include "NoteFixture.h"
#include "note/NoteFileNames.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace pindra;

using namespace note_test;

// Every test starts from ResetFolders and drives a DrivenNote with keys and clicks. It then checks
// the files on disk as raw bytes read with ReadBytes.
class TestNoteFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void typingSavesTextAndParameters();
    void blankTextHasNoTextFile();
    void typeClickWritesParametersOnly_data();
    void typeClickWritesParametersOnly();
    void lineBreaksAreSavedAsTheyStand_data();
    void lineBreaksAreSavedAsTheyStand();
    void nonBreakingSpacesStay();
    void reopenedNoteIsWrittenBackInUtf16_data();
    void reopenedNoteIsWrittenBackInUtf16();
    void keysThatEditNothingLeaveTheFileAlone_data();
    void keysThatEditNothingLeaveTheFileAlone();
    void missingArgumentOpensNewNote();
    void notesOfTheSameSecondKeepTheirOwnText();
    void failedSaveKeepsTextAndRetries();
    void saveFailureIsShownOncePerRunOfFailures();

private:
    // The parameters file name is derived from the text file name, so the pair shares one base
    // name.
    static QString Parameters(const DrivenNote &note) { return NoteParametersFileName(note->NoteFileName()); }
    // Returns -1 when the file or key is missing, so an absent value cannot be mistaken for a real
    // color such as 0.
    static int StoredColor(const QString &parametersFile)
    {
        return IniFile(parametersFile).ReadInteger(QStringLiteral("Parameters"), QStringLiteral("Color"), -1);
    }
};

namespace {
// Builds the bytes expected on disk: the FF FE mark, then each UTF-16 unit low byte first, up to
// the terminating zero. For example, u"a" becomes FF FE 61 00.
QByteArray Utf16File(const char16_t *text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const char16_t *c = text; *c; ++c) {
        bytes.append(char(*c & 0xFF));
        bytes.append(char(*c >> 8));
    }
    return bytes;
}

// On failure QVERIFY returns from this helper only. The file is closed when QFile goes out of
// scope.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

void TestNoteFiles::init()
{
    ResetFolders();
}

void TestNoteFiles::typingSavesTextAndParameters()
{
    DrivenNote note;
    QVERIFY(note->NoteFileName().startsWith(GetNotesFolder()));
    QVERIFY(QRegularExpression(QStringLiteral(R"(/\d{4}\.\d\d\.\d\d \d\d-\d\d-\d\d\.txt$)"))
                .match(note->NoteFileName())
                .hasMatch());
    // A new note has no text file until its first edit.
    QVERIFY(!QFileInfo::exists(note->NoteFileName()));

    QTest::keyClick(note.memo(), Qt::Key_A);
    // A single letter writes the text file as the mark plus 61 00. It also writes the parameters
    // file with the same color value that the yellow button stores.
    QCOMPARE(ReadBytes(note->NoteFileName()), QByteArray("\xFF\xFE\x61\x00", 4));
    QCOMPARE(StoredColor(Parameters(note)), 65535);

    // Deleting back to empty text removes the text file but keeps the parameters file.
    QTest::keyClick(note.memo(), Qt::Key_Backspace);
    QVERIFY(!QFileInfo::exists(note->NoteFileName()));
    QVERIFY(QFileInfo::exists(Parameters(note)));
}

void TestNoteFiles::blankTextHasNoTextFile()
{
    DrivenNote note;
    // Spaces, a line break and a tab count as blank text, so neither file is written.
    QTest::keyClicks(note.memo(), QStringLiteral("  "));
    QTest::keyClick(note.memo(), Qt::Key_Return);
    QTest::keyClick(note.memo(), Qt::Key_Tab);
    QVERIFY(!QFileInfo::exists(note->NoteFileName()));
    QVERIFY(!QFileInfo::exists(Parameters(note)));
}

void TestNoteFiles::typeClickWritesParametersOnly_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("color");
    // Each type button stores its color in the parameters file and writes no text file. The
    // released yellow button and the alarm button leave the same value a fresh note has.
    QTest::newRow("green") << "ToolButtonGreen" << 65280;
    QTest::newRow("red") << "ToolButtonRed" << 255;
    QTest::newRow("yellow, released") << "ToolButtonYellow" << 65535;
    QTest::newRow("alarm") << "ToolButtonAlert" << 65535;
}

void TestNoteFiles::typeClickWritesParametersOnly()
{
    QFETCH(QString, button);
    QFETCH(int, color);
    DrivenNote note;
    note.button(button)->click();
    QCOMPARE(StoredColor(Parameters(note)), color);
    QVERIFY(!QFileInfo::exists(note->NoteFileName()));
}

void TestNoteFiles::lineBreaksAreSavedAsTheyStand_data()
{
    QTest::addColumn<bool>("lastLineEmpty");
    QTest::addColumn<QByteArray>("bytes");
    // The Return key is stored as CR LF, and a break after the last letter is kept.
    QTest::newRow("ends with its last letter") << false << Utf16File(u"ab\r\nc");
    QTest::newRow("ends with a break") << true << Utf16File(u"ab\r\nc\r\n");
}

void TestNoteFiles::lineBreaksAreSavedAsTheyStand()
{
    QFETCH(bool, lastLineEmpty);
    QFETCH(QByteArray, bytes);
    DrivenNote note;
    QTest::keyClicks(note.memo(), QStringLiteral("ab"));
    QTest::keyClick(note.memo(), Qt::Key_Return);
    QTest::keyClicks(note.memo(), QStringLiteral("c"));
    if (lastLineEmpty)
        QTest::keyClick(note.memo(), Qt::Key_Return);
    QCOMPARE(ReadBytes(note->NoteFileName()), bytes);
}

void TestNoteFiles::nonBreakingSpacesStay()
{
    DrivenNote note;
    // Setting the text directly is followed by an End key press, which triggers the save. U+00A0
    // reaches the file as A0 00 and is not turned into a plain space.
    note.memo()->setPlainText(QStringLiteral("1\u00A0kg"));
    QTest::keyClick(note.memo(), Qt::Key_End);
    QCOMPARE(ReadBytes(note->NoteFileName()), Utf16File(u"1\u00A0kg"));
}

void TestNoteFiles::reopenedNoteIsWrittenBackInUtf16_data()
{
    QTest::addColumn<QByteArray>("original");
    // All three encodings decode to the same text, and CR LF, lone LF and lone CR each become one
    // line break in the box.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                   "caf\xC3\xA9\nx");
    QTest::newRow("UTF-8 without mark") << QByteArray("caf\xC3\xA9\r\nx");
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9\rx");
}

void TestNoteFiles::reopenedNoteIsWrittenBackInUtf16()
{
    QFETCH(QByteArray, original);
    const QString path = GetNotesFolder() + QStringLiteral("2021.01.02 03-04-05.txt");
    WriteFile(path, original);
    DrivenNote note(path);
    QCOMPARE(note->NoteFileName(), path);
    QCOMPARE(note.memo()->toPlainText(), QStringLiteral("caf\u00E9\nx"));
    // Control alone edits nothing, so the file keeps its original bytes, whatever their encoding.
    QTest::keyClick(note.memo(), Qt::Key_Control);
    QCOMPARE(ReadBytes(path), original);
    // The first edit writes it back, in the note's own format.
    QTest::keyClick(note.memo(), Qt::Key_Y);
    // The cursor starts at the beginning, so Y goes first. The whole file is rewritten as marked
    // little-endian UTF-16 with CR LF breaks.
    QCOMPARE(ReadBytes(path), Utf16File(u"ycaf\u00E9\r\nx"));
    // Its missing parameters file comes with the first save.
    QCOMPARE(StoredColor(NoteParametersFileName(path)), 65535);
}

void TestNoteFiles::keysThatEditNothingLeaveTheFileAlone_data()
{
    QTest::addColumn<QByteArray>("original");
    QByteArray binary;
    // The binary row holds every byte value once, in order from 0 to 255.
    for (int byte = 0; byte < 256; ++byte)
        binary.append(char(byte));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray(" \r\n\t");
    QTest::newRow("invalid UTF-8") << QByteArray("caf\xC3(\xFF\xFEx");
    QTest::newRow("binary") << binary;
    QTest::newRow("lone CR breaks") << QByteArray("a\rb\rc");
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF\0a\0\n", 6);
}

// Opening a file and moving around in it must not change a byte of it, nor add a parameters file.
void TestNoteFiles::keysThatEditNothingLeaveTheFileAlone()
{
    QFETCH(QByteArray, original);
    const QString path = GetNotesFolder() + QStringLiteral("2021.01.02 03-04-05.txt");
    WriteFile(path, original);
    DrivenNote note(path);
    QCOMPARE(note->NoteFileName(), path);
    // Arrow, End and modifier keys, then Shift+Home to select, only move or select and must never
    // trigger a write.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Control, Qt::Key_Shift})
        QTest::keyClick(note.memo(), key);
    QTest::keyClick(note.memo(), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(ReadBytes(path), original);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(NoteParametersFileName(path)));
}

void TestNoteFiles::missingArgumentOpensNewNote()
{
    // A path that does not exist opens an empty note under a fresh name and shows no message.
    // Typing never creates the path that was given.
    const QString missing = GetNotesFolder() + QStringLiteral("2021.01.02 03-04-05.txt");
    DrivenNote note(missing);
    QVERIFY(note.memo()->toPlainText().isEmpty());
    QVERIFY(note->NoteFileName() != missing);
    QVERIFY(note->NoteFileName().startsWith(GetNotesFolder()));
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
    QTest::keyClick(note.memo(), Qt::Key_A);
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(QFileInfo::exists(note->NoteFileName()));
}

void TestNoteFiles::notesOfTheSameSecondKeepTheirOwnText()
{
    // The pinned clock makes both notes start in the same second, so the second note moves on to
    // 21:34:28.
    const MockClock clock(QDateTime(QDate(2022, 4, 1), QTime(21, 34, 27)));
    DrivenNote first;
    DrivenNote second;
    QCOMPARE(first->NoteFileName(), GetNotesFolder() + QStringLiteral("2022.04.01 21-34-27.txt"));
    QCOMPARE(second->NoteFileName(), GetNotesFolder() + QStringLiteral("2022.04.01 21-34-28.txt"));
    QTest::keyClick(first.memo(), Qt::Key_1);
    QTest::keyClick(second.memo(), Qt::Key_2);
    QCOMPARE(ReadBytes(first->NoteFileName()), Utf16File(u"1"));
    QCOMPARE(ReadBytes(second->NoteFileName()), Utf16File(u"2"));

    // A note of an earlier run of that second still has its files; a new note leaves them alone.
    first.form.reset();
    // The second note still holds 21:34:28 and the first note's file still occupies 21:34:27, so
    // the third note gets 21:34:29.
    DrivenNote third;
    QCOMPARE(third->NoteFileName(), GetNotesFolder() + QStringLiteral("2022.04.01 21-34-29.txt"));
}

void TestNoteFiles::failedSaveKeepsTextAndRetries()
{
    DrivenNote note;
    // A folder in the text file's place makes the save fail, also for root.
    QVERIFY(QDir().mkpath(note->NoteFileName()));
    QTest::keyClick(note.memo(), Qt::Key_A);
    const QList<MessageBox::Shown> shown = MessageBox::shownInTestMode();
    // Exactly one warning is shown, naming the path. The typed text stays in the box, and no
    // parameters file is written because the save failed first.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QVERIFY2(
        shown[0].text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(note->NoteFileName())),
        qPrintable(shown[0].text));
    QCOMPARE(note.memo()->toPlainText(), QStringLiteral("a"));
    QVERIFY(!QFileInfo::exists(Parameters(note)));

    QVERIFY(QDir(note->NoteFileName()).removeRecursively());
    // The text on disk is not the text in the box: any key tries again, an edit or not.
    QTest::keyClick(note.memo(), Qt::Key_Left);
    // Left edits nothing, yet the text on disk still differs from the box, so the save runs again
    // and succeeds.
    QCOMPARE(ReadBytes(note->NoteFileName()), Utf16File(u"a"));
    QTest::keyClick(note.memo(), Qt::Key_B);
    QCOMPARE(ReadBytes(note->NoteFileName()), Utf16File(u"ba"));
    QCOMPARE(StoredColor(Parameters(note)), 65535);
    // Successful saves show nothing, so the count stays at one.
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
}

void TestNoteFiles::saveFailureIsShownOncePerRunOfFailures()
{
    DrivenNote note;
    QVERIFY(QDir().mkpath(note->NoteFileName()));
    for (Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
        QTest::keyClick(note.memo(), key);
    // Three failing keystrokes in a row still produce only one warning.
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);

    // A save that works ends the run; the next failure is shown again, once.
    QVERIFY(QDir(note->NoteFileName()).removeRecursively());
    QTest::keyClick(note.memo(), Qt::Key_D);
    QCOMPARE(ReadBytes(note->NoteFileName()), Utf16File(u"abcd"));
    QVERIFY(QFile::remove(note->NoteFileName()));
    // The folder is put back after a good save. The next failures start a new run, and E and F add
    // exactly one more warning, making two.
    QVERIFY(QDir().mkpath(note->NoteFileName()));
    for (Qt::Key key : {Qt::Key_E, Qt::Key_F})
        QTest::keyClick(note.memo(), key);
    QCOMPARE(MessageBox::shownInTestMode().size(), 2);
}

QTEST_MAIN(TestNoteFiles)
#include "tst_note_files.moc"
