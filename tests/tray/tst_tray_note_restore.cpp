// The host's look at the restore records at its start: which notes come back, which records go,
// and that a record whose note still runs is left alone. The wall clock is stepped through its seam.
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "common/settings/RestoreRecordFile.h"
#include "common/system/FileLock.h"
#include "common/system/ProcessLauncher.h"
#include "tests/mock/MockClock.h"
#include "tray/NoteRestore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pindra;

// Each slot works in a fresh temporary folder, except eachDueRecordStartsANote, which uses the
// real restore folder and shared settings file and clears them first.
class TestTrayNoteRestore : public QObject
{
    Q_OBJECT
private slots:
    void recordsDueComeBackTheRestGo_data();
    void recordsDueComeBackTheRestGo();
    void aRecordWhoseNoteRunsIsLeftAlone();
    void noMoreThanTheLimit();
    void eachDueRecordStartsANote_data();
    void eachDueRecordStartsANote();
};

namespace {

// In seconds, the unit of remainingSeconds and of the stamp; a step of 2 * OneHour therefore
// outlasts a record's one hour left.
constexpr qint64 OneHour = 60 * 60;

qint64 WallSeconds()
{
    // Reads through Clock so that a MockClock moves it; the division drops the milliseconds, so
    // e.g. 1500 ms reads as 1 s.
    return Clock::currentMSecsSinceEpoch() / 1000;
}

// A record written now, as a note with remainingSeconds left would write it.
QString WriteRecord(const QString &folder, const QString &name, qint64 remainingSeconds, bool alarmMode)
{
    RestoreRecord record;
    // Type, clock maximum and size are the same for every record; only the time left and alarm
    // mode change from test to test.
    record.noteType = 3;
    record.clockMaximum = int(OneHour);
    record.remainingSeconds = remainingSeconds;
    record.alarmMode = alarmMode;
    record.width = 322;
    record.height = 200;
    // The stamp is the moment the time left is counted from; the tests then step the clock away
    // from it.
    record.Stamp(WallSeconds());
    // Plain concatenation, so callers pass a folder that already ends in '/'.
    const QString path = folder + name + QStringLiteral(".ini");
    IniFile file(path);
    record.Save(file);
    return path;
}

} // namespace

void TestTrayNoteRestore::recordsDueComeBackTheRestGo_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<bool>("alarmMode");
    QTest::addColumn<qint64>("wallClockStep"); // seconds, between the note's end and the host's start
    QTest::addColumn<bool>("comesBack");

    // One hour left and 60 s gone leaves 3540 s, so the note comes back.
    QTest::newRow("time left") << OneHour << false << qint64(60) << true;
    // One hour left and two gone: a plain note has run out, so its record is dropped and its file
    // deleted.
    QTest::newRow("time ran out while away") << OneHour << false << 2 * OneHour << false;
    // The same two hours, but in alarm mode the record still comes back.
    QTest::newRow("alarm ran out while away") << OneHour << true << 2 * OneHour << true;
    // A clock set back two hours makes the time gone negative; the record is still returned.
    QTest::newRow("clock set back") << OneHour << false << -2 * OneHour << true;
    QTest::newRow("already sounding") << qint64(0) << true << qint64(0) << true;
    QTest::newRow("plain note at its end") << qint64(0) << false << qint64(0) << false;
}

void TestTrayNoteRestore::recordsDueComeBackTheRestGo()
{
    QFETCH(qint64, remaining);
    QFETCH(bool, alarmMode);
    QFETCH(qint64, wallClockStep);
    QFETCH(bool, comesBack);
    // Both the record's stamp and the later WallSeconds() go through this clock, which lives for
    // the whole test.
    MockClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC));
    QTemporaryDir temporary;
    const QString folder = temporary.path() + u'/';
    const QString record = WriteRecord(folder, QStringLiteral("a"), remaining, alarmMode);
    // The seam steps in milliseconds; a negative step moves the clock back.
    clock.stepWallClock(wallClockStep * 1000);

    // A limit of 100 is far above the single record, so the limit plays no part here.
    const QStringList due = TakeRecordsToRestore(folder, WallSeconds(), 100);
    QCOMPARE(due, comesBack ? QStringList{record} : QStringList{});
    // Coming back keeps the file for the restarted note to read; being dropped deletes it.
    QCOMPARE(QFile::exists(record), comesBack);
    // The host's look leaves no lock file behind.
    QVERIFY(!QFile::exists(RunningLockPathOf(record)));
}

void TestTrayNoteRestore::aRecordWhoseNoteRunsIsLeftAlone()
{
    QTemporaryDir temporary;
    const QString folder = temporary.path() + u'/';
    // A plain note with no time left, like the last row above, whose record would be deleted but
    // for the lock.
    const QString running = WriteRecord(folder, QStringLiteral("running"), 0, false); // would be dropped
    // A zero deadline tries the lock once without waiting; the test holds it until it returns, so
    // the note counts as running.
    const ScopedFileLock runningNote(RunningLockPathOf(running), QDeadlineTimer(0));
    QVERIFY(runningNote.isLocked());
    // The record stops halfway through a line with no newline; the pass deletes it.
    const QString torn = folder + QStringLiteral("torn.ini");
    QFile tornFile(torn);
    QVERIFY(tornFile.open(QIODevice::WriteOnly));
    tornFile.write("[Note]\nType=3\nColor=25");
    tornFile.close();
    const QString other = folder + QStringLiteral("notes.txt");
    // The temporary QFile creates an empty file and closes it at the end of the statement; it is
    // not a record and stays.
    QVERIFY(QFile(other).open(QIODevice::WriteOnly));

    // Nothing is returned: the running record is skipped, the torn one is removed and the text
    // file is ignored.
    QCOMPARE(TakeRecordsToRestore(folder, WallSeconds(), 100), QStringList{});
    QVERIFY(QFile::exists(running));
    QVERIFY(!QFile::exists(torn));
    QVERIFY(QFile::exists(other));
}

void TestTrayNoteRestore::noMoreThanTheLimit()
{
    QTemporaryDir temporary;
    const QString folder = temporary.path() + u'/';
    QStringList records;
    for (const char *name : {"a", "b", "c"})
        records << WriteRecord(folder, QLatin1String(name), OneHour, false);
    // With a limit of 2, only the first two come back, in the order a, b.
    QCOMPARE(TakeRecordsToRestore(folder, WallSeconds(), 2), records.mid(0, 2));
}

void TestTrayNoteRestore::eachDueRecordStartsANote_data()
{
    QTest::addColumn<QString>("setting"); // RestoreNotes in Lumora.ini; empty: not there
    QTest::addColumn<bool>("starts");
    // No key at all: restoring is on.
    QTest::newRow("by default") << QString() << true;
    QTest::newRow("turned on") << QStringLiteral("1") << true;
    QTest::newRow("turned off") << QStringLiteral("0") << false;
}

void TestTrayNoteRestore::eachDueRecordStartsANote()
{
    QFETCH(QString, setting);
    QFETCH(bool, starts);
    const QString shared = GetSharedSettingsFileName();
    // Removed first, so each row sees only the key it writes itself.
    QFile::remove(shared);
    if (!setting.isEmpty())
        IniFile(shared).WriteString(QStringLiteral("Configuration"), QStringLiteral("RestoreNotes"), setting);
    // Cleared first, so record n is the only one found.
    QDir(GetRestoreFolder()).removeRecursively();
    const QString record = WriteRecord(GetRestoreFolder(), QStringLiteral("n"), OneHour, false);

    QList<QStringList> started;
    // For the scope of the test the starter only records the program and its arguments, and
    // answers true as if it had started.
    ScopedSeam<ProgramStarter> starter(ProgramStarterSeam(),
                                       [&](const QString &program, const QStringList &arguments) {
                                           started.append(QStringList{program} + arguments);
                                           return true;
                                       });
    RestoreSessionNotes(shared, QStringLiteral("/opt/pindra/Pindra"));
    const QList<QStringList> expected{
        {QStringLiteral("/opt/pindra/Pindra"), QStringLiteral("--restore"), record}};
    QCOMPARE(started, starts ? expected : QList<QStringList>{});
    // The record stays even when restoring is turned off and nothing starts.
    QVERIFY(QFile::exists(record));
}

QTEST_GUILESS_MAIN(TestTrayNoteRestore)
#include "tst_tray_note_restore.moc"
