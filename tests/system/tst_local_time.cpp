// The cheap local-time conversion the notes list dates its files with must agree with Qt's local
// time, across daylight-saving changes, before 1970 and far ahead, and follow a change of zone
// once it is taken in again.
#include "common/system/LocalTime.h"

#include <QDateTime>
#include <QTest>

using namespace pindra;

// Each data row runs in a zone set through TZ, and cleanup runs after every row and test function,
// so no row sees the zone of the one before it.
class TestLocalTime : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void agreesWithQtLocalTime_data();
    void agreesWithQtLocalTime();
    void followsAZoneTakenInAgain();
};

namespace {
// The zone is reloaded after TZ is set, so that LocalTimeOf works from the new variable;
// followsAZoneTakenInAgain relies on this order.
void UseZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    ReloadLocalTimeZone();
}
} // namespace

// Unsets TZ and reloads, so later tests start from the system zone again rather than from the last
// row's zone.
void TestLocalTime::cleanup()
{
    qunsetenv("TZ");
    ReloadLocalTimeZone();
}

void TestLocalTime::agreesWithQtLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("utc");
    // Zones as rules, so that no zone database is needed.
    const QByteArray berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    // POSIX rule: five hours behind UTC in winter, summer time from the second Sunday of March to
    // the first Sunday of November, with the changes at 02:00 local.
    const QByteArray newYork = "EST5EDT,M3.2.0,M11.1.0";
    // In POSIX rules a minus sign means east of Greenwich: five and a half hours ahead, with no
    // summer time.
    const QByteArray kolkata = "IST-5:30";
    const auto at = [](int y, int m, int d, int h, int min, int s, int ms = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
    };
    QTest::newRow("winter") << berlin << at(2025, 1, 15, 12, 0, 1, 999);
    QTest::newRow("summer") << berlin << at(2025, 7, 15, 23, 30, 0);
    QTest::newRow("just before the spring change") << berlin << at(2025, 3, 30, 0, 59, 59);
    // On 30 March 2025 Berlin moves from 02:00 CET to 03:00 CEST, which is 01:00 UTC. So the row
    // before gives 01:59:59 and this one gives 03:00:00.
    QTest::newRow("at the spring change") << berlin << at(2025, 3, 30, 1, 0, 0);
    // The autumn change is at 01:00 UTC. So 00:30 UTC is 02:30 CEST, and the next row's 01:30 UTC
    // is 02:30 CET: the same wall time twice.
    QTest::newRow("first of the repeated hour") << berlin << at(2025, 10, 26, 0, 30, 0);
    QTest::newRow("second of the repeated hour") << berlin << at(2025, 10, 26, 1, 30, 0);
    // Still summer time here, because the change comes at 06:00 UTC. So 03:59:58 UTC is 23:59:58
    // EDT on 1 November.
    QTest::newRow("west of Greenwich, day before") << newYork << at(2025, 11, 2, 3, 59, 58);
    // 18:30 UTC plus 5:30 is midnight, on the first day of the next year.
    QTest::newRow("half-hour zone") << kolkata << at(2025, 12, 31, 18, 30, 0);
    QTest::newRow("before 1970") << berlin << at(1960, 6, 1, 10, 20, 33, 250);
    // This instant is -999 ms since the epoch; Qt gives 18:59:59.001 EST on 31 December 1969.
    QTest::newRow("before 1970, negative milliseconds") << newYork << at(1969, 12, 31, 23, 59, 59, 1);
    QTest::newRow("far ahead") << berlin << at(2150, 8, 1, 4, 5, 6);
    QTest::newRow("UTC") << QByteArray("UTC0") << at(2030, 2, 28, 0, 0, 0);
}

void TestLocalTime::agreesWithQtLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, utc);
    UseZone(zone);
    // Qt's conversion reads the same TZ and serves as the reference.
    const QDateTime expected = utc.toLocalTime();
    const std::optional<LocalDateTime> local = LocalTimeOf(utc.toMSecsSinceEpoch());
    // Every row expects a result; an empty optional fails the row.
    QVERIFY(local);
    QCOMPARE(local->date, expected.date());
    QCOMPARE(local->time, expected.time());
}

void TestLocalTime::followsAZoneTakenInAgain()
{
    const qint64 noon = QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    UseZone("CET-1");
    // With CET-1, 12:00 UTC is 13:00.
    QCOMPARE(LocalTimeOf(noon)->time, QTime(13, 0));
    UseZone("EST5");
    // Same instant after the reload: with EST5 it is 07:00, so the first zone has not stuck.
    QCOMPARE(LocalTimeOf(noon)->time, QTime(7, 0));
}

QTEST_GUILESS_MAIN(TestLocalTime)
#include "tst_local_time.moc"
