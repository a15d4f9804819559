// A note's restore record from the note's side: kept up to date at changes (never at ticks),
// removed when the note ends for good, kept when the session ends it; and a note brought back from
// a record with its place, type, alarm mode and the time the wall clock leaves it.
#include "common/system/FileLock.h"
#include "note/NoteRecordKeeper.h"
#include "tests/mock/MockClock.h"
#include "tests/note/NoteFixture.h"

#include <QTest>

using namespace note_test;

// Each test pins time with MockClock at start_ and works in a restore folder that init empties.
class TestNoteRestore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void changesAreRecordedTicksAreNot();
    void onlyAnEndForGoodRemovesTheRecord_data();
    void onlyAnEndForGoodRemovesTheRecord();
    void aRestoredNoteComesBackAsItWas_data();
    void aRestoredNoteComesBackAsItWas();
    void aRecordIsTakenOverOnce();
    void aMissingTextFileGivesAnEmptyNoteWithItsTime();

private:
    // Fixed in UTC, so the epoch seconds in a record do not depend on the local time zone.
    QDateTime start_ = QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC);
};

namespace {

// Tests treat an empty result as no valid record at that path.
std::optional<RestoreRecord> RecordAt(const QString &path)
{
    return RestoreRecord::Load(IniFile(path).Read());
}

// Stamps a copy of the record with the mocked time in whole seconds (milliseconds / 1000), so a
// later wall-clock step is measured from this moment. It saves the copy as <name>.ini in the
// restore folder and returns that path.
QString WriteRecord(const RestoreRecord &given, const QString &name)
{
    RestoreRecord record = given;
    record.Stamp(Clock::currentMSecsSinceEpoch() / 1000);
    const QString path = GetRestoreFolder() + name + QStringLiteral(".ini");
    IniFile file(path);
    record.Save(file);
    return path;
}

// Type 2 is expected back as NoteType::Green, and the paper value is expected back as the box's
// base color QColor(0, 255, 0). The clock range is 24 hours, and the geometry is fixed at 130, 210
// with size 340 x 220.
RestoreRecord GreenAlarmNote(qint64 remainingSeconds, bool alarmMode)
{
    RestoreRecord record;
    record.noteType = 2;
    record.paper = 0x00FF00;
    record.fontName = QStringLiteral("Verdana");
    record.fontPointSize = 14;
    record.clockMaximum = 24 * 60 * 60;
    record.remainingSeconds = remainingSeconds;
    record.alarmMode = alarmMode;
    record.left = 130;
    record.top = 210;
    record.width = 340;
    record.height = 220;
    return record;
}

} // namespace

void TestNoteRestore::init()
{
    ResetFolders();
    // The restore folder is also emptied here, so no record from an earlier test is left for
    // TakeOver or RecordAt to find.
    QDir(GetRestoreFolder()).removeRecursively();
}

void TestNoteRestore::changesAreRecordedTicksAreNot()
{
    MockClock clock(start_);
    NoteProcess process;
    QVERIFY(process.record.StartNew(GetRestoreFolder()));
    DrivenNote note(process);
    auto *recordTimer = note.part<QTimer>(QStringLiteral("RecordTimer"));
    QVERIFY(recordTimer->isActive()); // the first record, once the note is up
    note->RecordTimerTimer();
    const QString path = process.record.RecordPath();
    QVERIFY(RecordAt(path));

    // Clock ticks alone never schedule a write, so the timer stays idle after it has fired once.
    note.tick(5);
    QVERIFY(!recordTimer->isActive());

    note->show();
    note.button(QStringLiteral("ToolButtonRed"))->click();
    note.button(QStringLiteral("ToolButtonAlert"))->click();
    note->move(77, 88);
    // A type click, the alarm button and a move each schedule a write. Calling RecordTimerTimer
    // writes at once instead of waiting for the timer.
    QVERIFY(recordTimer->isActive());
    note->RecordTimerTimer();
    const std::optional<RestoreRecord> record = RecordAt(path);
    QVERIFY(record);
    QCOMPARE(record->noteType, 3);
    QVERIFY(record->alarmMode);
    QCOMPARE(record->remainingSeconds, 3600 - AgeSliderEnd); // the clock's range ends at the slider's end
    QCOMPARE(QPoint(record->left, record->top), QPoint(77, 88));
    QCOMPARE(record->textFile, note->NoteFileName());
    // The deadline is the current epoch second plus the time remaining, so a restore can work out
    // the time left from the wall clock.
    QCOMPARE(record->deadline, Clock::currentMSecsSinceEpoch() / 1000 + record->remainingSeconds);
}

void TestNoteRestore::onlyAnEndForGoodRemovesTheRecord_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("recordStays");
    QTest::newRow("trashed") << QStringLiteral("trash") << false;
    QTest::newRow("slider pulled to its end") << QStringLiteral("slider") << false;
    QTest::newRow("time ran out") << QStringLiteral("time") << false;
    QTest::newRow("the session ends") << QStringLiteral("session") << true;
    QTest::newRow("closed by the desktop") << QStringLiteral("close") << true;
}

void TestNoteRestore::onlyAnEndForGoodRemovesTheRecord()
{
    QFETCH(QString, end);
    QFETCH(bool, recordStays);
    MockClock clock(start_);
    NoteProcess process;
    QVERIFY(process.record.StartNew(GetRestoreFolder()));
    const QString path = process.record.RecordPath();
    DrivenNote note(process);
    note->show();
    note->RecordTimerTimer();
    note->move(300, 200); // pending when the note ends
    QVERIFY(note.part<QTimer>(QStringLiteral("RecordTimer"))->isActive());

    // A trash click ends the note only after the 10 ms timer fires. The other ends are a slider
    // drag to its end, three hours passing, the session exit menu and a close by the desktop.
    if (end == QLatin1String("trash")) {
        note->ButtonCloseClick();
        note->Timer10msTimer();
    } else if (end == QLatin1String("slider")) {
        note.drag(AgeSliderEnd);
    } else if (end == QLatin1String("time")) {
        clock.advanceSecs(3 * 60 * 60);
        note.tick(1);
    } else if (end == QLatin1String("session")) {
        note->MenuExitClick();
    } else {
        note->close();
    }
    // Every way of ending asks for exactly one exit.
    QCOMPARE(note.exits.size(), 1);
    note.form.reset();

    // The note is destroyed before these checks, so they see the files as the note leaves them.
    QCOMPARE(QFile::exists(path), recordStays);
    // A note that ends for good lets its record go at once; otherwise its process holds it to the end.
    QCOMPARE(QFile::exists(RunningLockPathOf(path)), recordStays);
    if (recordStays)
        QCOMPARE(RecordAt(path)->left, 300);
}

void TestNoteRestore::aRestoredNoteComesBackAsItWas_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<bool>("alarmMode");
    QTest::addColumn<qint64>("wallClockStep"); // seconds between the record and the restore
    QTest::addColumn<qint64>("expectedLeft");
    QTest::addColumn<bool>("ends");

    // With 600 s remaining: a step of 60 s leaves 540. A step back of 7200 s adds no time, so 600
    // remain. A step of 7200 s exceeds 600, so 0 remain; in alarm mode the note stays with its
    // alarm due, and otherwise it ends.
    QTest::newRow("away a minute") << qint64(600) << false << qint64(60) << qint64(540) << false;
    QTest::newRow("clock set back") << qint64(600) << false << qint64(-7200) << qint64(600) << false;
    QTest::newRow("alarm ran out while away") << qint64(600) << true << qint64(7200) << qint64(0) << false;
    QTest::newRow("time ran out while away") << qint64(600) << false << qint64(7200) << qint64(0) << true;
}

void TestNoteRestore::aRestoredNoteComesBackAsItWas()
{
    QFETCH(qint64, remaining);
    QFETCH(bool, alarmMode);
    QFETCH(qint64, wallClockStep);
    QFETCH(qint64, expectedLeft);
    QFETCH(bool, ends);
    MockClock clock(start_);
    SetNoteSetting(QStringLiteral("DefaultNoteType"), 3); // Pindra.ini's type does not count
    const QString path = WriteRecord(GreenAlarmNote(remaining, alarmMode), QStringLiteral("green"));
    // The wall clock moves between the record's stamp and the restore.
    clock.stepWallClock(wallClockStep * 1000);

    NoteProcess process;
    // The result of TakeOver is what the note is built from. Without a successful take-over there
    // is nothing to restore.
    process.restored = process.record.TakeOver(path, GetRestoreFolder());
    QVERIFY(process.restored);
    DrivenNote note(process);
    // Ended while the window was made, before anyone could watch its signal.
    QCOMPARE(note->IsEnding(), ends);
    if (ends) {
        // Destroying the ended note removes its record.
        note.form.reset();
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(note.state().pressedType(), std::optional<NoteType>(NoteType::Green));
    QCOMPARE(note.state().alarmMode(), alarmMode);
    QVERIFY(note.button(QStringLiteral("ToolButtonAlert"))->isChecked() == alarmMode);
    QCOMPARE(note.state().maximum(), 24 * 60 * 60);
    QCOMPARE(note.state().remainingSeconds(), expectedLeft);
    // The alarm is due only in alarm mode with no time left.
    QCOMPARE(note.state().AlarmDue(), alarmMode && expectedLeft == 0);
    QCOMPARE(note->geometry(), QRect(130, 210, 340, 220));
    QCOMPARE(note.memo()->font().pointSize(), 14);
    QCOMPARE(note.memo()->palette().color(QPalette::Base), QColor(0, 255, 0));
    // Its own place: not moved down for the notes counted before it.
    note->ShowWhenPlaced();
    QVERIFY(QTest::qWaitFor([&] { return note->IsPlaced(); }));
    QCOMPARE(note->pos(), QPoint(130, 210));

    // The record is the note's own now, written under the same name.
    note->RecordTimerTimer();
    // The same path now holds the remaining time computed at restore.
    QCOMPARE(RecordAt(path)->remainingSeconds, expectedLeft);
}

void TestNoteRestore::aRecordIsTakenOverOnce()
{
    const QString path = WriteRecord(GreenAlarmNote(600, false), QStringLiteral("once"));
    NoteRecordKeeper first;
    QVERIFY(first.TakeOver(path, GetRestoreFolder()));
    NoteRecordKeeper second;
    // The second keeper cannot take a record that the first keeper holds. After Remove the record
    // is gone, so it still fails, and no running lock file is left behind.
    QVERIFY(!second.TakeOver(path, GetRestoreFolder()));
    first.Remove();
    QVERIFY(!second.TakeOver(path, GetRestoreFolder()));
    QVERIFY(!QFile::exists(RunningLockPathOf(path)));

    // Only a record in the restore folder is ever taken, and written to.
    const QString elsewhere = GetNotesFolder() + QStringLiteral("foreign.ini");
    IniFile foreign(elsewhere);
    GreenAlarmNote(600, false).Save(foreign);
    QVERIFY(!NoteRecordKeeper().TakeOver(elsewhere, GetRestoreFolder()));
}

void TestNoteRestore::aMissingTextFileGivesAnEmptyNoteWithItsTime()
{
    MockClock clock(start_);
    RestoreRecord record = GreenAlarmNote(600, false);
    // This text file does not exist in the notes folder.
    record.textFile = GetNotesFolder() + QStringLiteral("2026.12.01 10-00-00.txt");
    const QString path = WriteRecord(record, QStringLiteral("lost"));
    NoteProcess process;
    process.restored = process.record.TakeOver(path, GetRestoreFolder());
    QVERIFY(process.restored);
    DrivenNote note(process);
    QVERIFY(!note->IsEnding());
    QVERIFY(note.memo()->toPlainText().isEmpty());
    // The time comes from the record: 600 s, because the wall clock did not move.
    QCOMPARE(note.state().remainingSeconds(), 600);
    // The note gets a fresh text file name instead of the record's missing one.
    QVERIFY(note->NoteFileName() != record.textFile);
}

QTEST_MAIN(TestNoteRestore)
#include "tst_note_restore.moc"
