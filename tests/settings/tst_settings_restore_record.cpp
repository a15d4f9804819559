// A note's restore record: what is written comes back whole, a record cut short or damaged brings
// nothing back, and the time left follows the deadline but never grows when the wall clock is set
// back.
#include "common/settings/IniFile.h"
#include "common/settings/RestoreRecordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pindra;

class TestSettingsRestoreRecord : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void everyCutShortRecordIsRefused();
    void damagedValuesAreRefused_data();
    void damagedValuesAreRefused();
    void timeLeftAfterAway_data();
    void timeLeftAfterAway();
    void runningLockBesideTheRecord();
};

namespace {

// Fields get distinct values, with a negative left edge, so a field that is dropped or mixed up
// between Save and Load makes the comparison fail.
RestoreRecord SampleRecord()
{
    RestoreRecord record;
    record.noteType = 4;
    record.paper = 0x8000FF;
    record.fontColor = 0x123456;
    // The name holds an '=' and a non-ASCII letter, so the round trip checks that both survive the
    // INI text.
    record.fontName = QStringLiteral("Comic Sans MS = ü");
    record.fontPointSize = 17;
    record.bold = true;
    record.italic = true;
    record.clockMaximum = 90 * 60;
    record.remainingSeconds = 1234;
    record.alarmMode = true;
    record.left = -40;
    record.top = 2000;
    record.width = 322;
    record.height = 200;
    record.textFile = QStringLiteral("/home/u/Documents/Pindra/2026.12.13 18-50-28.txt");
    record.Stamp(1'800'000'000);
    return record;
}

// Writes the sample record through IniFile and returns the file's raw bytes; if the file cannot be
// opened the bytes are empty, which the callers' checks then reject.
QByteArray SampleRecordBytes(const QString &path)
{
    IniFile file(path);
    SampleRecord().Save(file);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

void TestSettingsRestoreRecord::roundTrip()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.ini"));
    IniFile file(path);
    SampleRecord().Save(file);
    const std::optional<RestoreRecord> read = RestoreRecord::Load(file.Read());
    QVERIFY(read);
    // It is compared with a freshly built sample stamped with the same fixed time, so equality
    // does not depend on when the test runs.
    QVERIFY(*read == SampleRecord());
    // 1234 is the sample's remainingSeconds, so the loaded deadline is the write time plus the
    // time left at write.
    QCOMPARE(read->deadline, read->writtenAt + 1234);

    // A second write of the same file keeps it whole.
    RestoreRecord changed = SampleRecord();
    changed.noteType = 0;
    changed.alarmMode = false;
    // Saving over an existing file must replace each value; a leftover from the first write would
    // make reread differ from changed.
    changed.Save(file);
    const std::optional<RestoreRecord> reread = RestoreRecord::Load(file.Read());
    QVERIFY(reread);
    QVERIFY(*reread == changed);
}

void TestSettingsRestoreRecord::everyCutShortRecordIsRefused()
{
    QTemporaryDir folder;
    const QByteArray whole = SampleRecordBytes(folder.filePath(QStringLiteral("whole.ini")));
    // The uncut bytes must load, or the refusals below would prove nothing.
    QVERIFY(RestoreRecord::Load(IniSnapshot::FromBytes(whole)));
    // Whatever its last line holds (a line break, a space), a cut after the last value is whole.
    const qsizetype lastValueEnd = whole.trimmed().size();
    // Each prefix, from empty up to one byte short of the last value's end, must be refused; the
    // length goes into the message so a failing cut can be found.
    for (qsizetype length = 0; length < lastValueEnd; ++length)
        QVERIFY2(!RestoreRecord::Load(IniSnapshot::FromBytes(whole.left(length))),
                 qPrintable(QString::number(length)));
}

void TestSettingsRestoreRecord::damagedValuesAreRefused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("a type beyond Custom") << QByteArray("Type=4") << QByteArray("Type=5");
    QTest::newRow("a word for a number") << QByteArray("Remaining=1234") << QByteArray("Remaining=lots");
    QTest::newRow("a negative remaining time") << QByteArray("Remaining=1234") << QByteArray("Remaining=-5");
    // 99999999999 does not fit in an int, so the loader must refuse it rather than wrap it.
    QTest::newRow("a size beyond int") << QByteArray("Width=322") << QByteArray("Width=99999999999");
    QTest::newRow("a missing text file key") << QByteArray("TextFile=") << QByteArray("TextFil=");
    QTest::newRow("another section") << QByteArray("[Note]") << QByteArray("[Parameters]");
}

void TestSettingsRestoreRecord::damagedValuesAreRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QTemporaryDir folder;
    QByteArray bytes = SampleRecordBytes(folder.filePath(QStringLiteral("r.ini")));
    // Checks that the row still matches text that Save writes, so a renamed key shows up here
    // instead of as a record that loads.
    QVERIFY(bytes.contains(from));
    bytes.replace(from, to);
    QVERIFY(!RestoreRecord::Load(IniSnapshot::FromBytes(bytes)));
}

void TestSettingsRestoreRecord::timeLeftAfterAway_data()
{
    QTest::addColumn<qint64>("remainingAtWrite");
    QTest::addColumn<bool>("alarmMode");
    QTest::addColumn<qint64>("awaySeconds"); // wall clock at restore minus at write
    QTest::addColumn<qint64>("expectedLeft");
    QTest::addColumn<bool>("comesBack");

    QTest::newRow("back at once") << qint64(3600) << false << qint64(0) << qint64(3600) << true;
    QTest::newRow("away ten minutes") << qint64(3600) << false << qint64(600) << qint64(3000) << true;
    // With the clock set back two hours, the time left stays 3600 rather than becoming 10800: it
    // never grows past what was left at write.
    QTest::newRow("clock set back two hours")
        << qint64(3600) << false << qint64(-7200) << qint64(3600) << true;
    QTest::newRow("clock set forward past the deadline")
        << qint64(3600) << false << qint64(7200) << qint64(0) << false;
    // Reaching the deadline exactly counts as past, so nothing is left and the note does not come
    // back.
    QTest::newRow("just at the deadline") << qint64(3600) << false << qint64(3600) << qint64(0) << false;
    // In alarm mode a passed deadline still brings the note back, with zero left.
    QTest::newRow("alarm, deadline passed") << qint64(3600) << true << qint64(7200) << qint64(0) << true;
    QTest::newRow("alarm, already sounding") << qint64(0) << true << qint64(-7200) << qint64(0) << true;
    // Even in alarm mode, setting the clock back keeps the time left at the 60 that was written.
    QTest::newRow("alarm, clock set back") << qint64(60) << true << qint64(-100000) << qint64(60) << true;
}

void TestSettingsRestoreRecord::timeLeftAfterAway()
{
    QFETCH(qint64, remainingAtWrite);
    QFETCH(bool, alarmMode);
    QFETCH(qint64, awaySeconds);
    QFETCH(qint64, expectedLeft);
    QFETCH(bool, comesBack);
    // A fixed write time; each row's awaySeconds is added to it to give the clock at restore.
    const qint64 writtenAt = 1'800'000'000;
    RestoreRecord record;
    record.remainingSeconds = remainingAtWrite;
    record.alarmMode = alarmMode;
    record.Stamp(writtenAt);
    QCOMPARE(RemainingAfterRestore(record, writtenAt + awaySeconds), expectedLeft);
    QCOMPARE(IsDueToComeBack(record, writtenAt + awaySeconds), comesBack);
}

void TestSettingsRestoreRecord::runningLockBesideTheRecord()
{
    // The lock path swaps the .ini ending for .running in the same folder.
    QCOMPARE(RunningLockPathOf(QStringLiteral("/c/Restore/0af3.ini")),
             QStringLiteral("/c/Restore/0af3.running"));
}

QTEST_GUILESS_MAIN(TestSettingsRestoreRecord)
#include "tst_settings_restore_record.moc"
