/*
 * Checks the conversion between a local QDateTime and a fractional day count in both directions.
 * Day zero is midnight on 30 December 1899. The whole part counts days and the fraction is the
 * time of day, so noon of day zero is 0.5. Conversions must survive a round trip to the
 * millisecond and must round a fraction up into the next day. Counts that are not finite, or that
 * fall outside years 100 to 9999, must give an invalid QDateTime.
 */
#include "common/settings/DayCount.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace pindra;

class TestSettingsDayCount : public QObject
{
    Q_OBJECT

private slots:
    void knownDates_data();
    void knownDates();
    void roundTripsToTheMillisecond();
    void fractionRoundingUpReachesTheNextDay();
    void unusableCountsGiveAnInvalidDate_data();
    void unusableCountsGiveAnInvalidDate();
};

void TestSettingsDayCount::knownDates_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("days");
    const auto local = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    QTest::newRow("day zero") << local(1899, 12, 30, 0, 0, 0) << 0.0;
    QTest::newRow("noon of day zero") << local(1899, 12, 30, 12, 0, 0) << 0.5;
    QTest::newRow("1 January 1900") << local(1900, 1, 1, 0, 0, 0) << 2.0;
    QTest::newRow("a note's name date")
        << local(2022, 4, 1, 21, 34, 27) << 44652.0 + (21 * 3600 + 34 * 60 + 27) / 86400.0;
    // Before day zero the whole part counts back while the fraction is still the time of day.
    QTest::newRow("morning before day zero") << local(1899, 12, 29, 6, 0, 0) << -1.25;
    // With no time of day the fraction is zero, so the count is just the whole day counted back.
    QTest::newRow("midnight before day zero") << local(1899, 12, 29, 0, 0, 0) << -1.0;
}

void TestSettingsDayCount::knownDates()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, days);
    QCOMPARE(DateTimeToDays(dateTime), days);
    QCOMPARE(DaysToDateTime(days), dateTime);
    QCOMPARE(DateTimeToDays(dateTime.toUTC()), days); // the count is always in local time
}

void TestSettingsDayCount::roundTripsToTheMillisecond()
{
    const QDateTime moment(QDate(2031, 7, 14), QTime(8, 9, 10, 987));
    QCOMPARE(DaysToDateTime(DateTimeToDays(moment)), moment);
}

void TestSettingsDayCount::fractionRoundingUpReachesTheNextDay()
{
    // The missing 1e-10 of a day is under nine microseconds, so rounding to the millisecond lands
    // on midnight of the next date rather than on a time of 24:00.
    QCOMPARE(DaysToDateTime(44652.9999999999), QDateTime(QDate(2022, 4, 2), QTime(0, 0)));
    // The whole part -1 gives 29 December and the fraction 0.9999999999 rounds up a full day,
    // which lands on 30 December at midnight.
    QCOMPARE(DaysToDateTime(-1.9999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

void TestSettingsDayCount::unusableCountsGiveAnInvalidDate_data()
{
    QTest::addColumn<double>("days");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("after the year 9999") << 2958466.0;
    QTest::newRow("before the year 100") << -657435.0;
    // The count is far beyond any integer day number, yet the result must still be invalid.
    QTest::newRow("far beyond any integer") << 1e300;
}

void TestSettingsDayCount::unusableCountsGiveAnInvalidDate()
{
    QFETCH(double, days);
    QVERIFY(!DaysToDateTime(days).isValid());
}

QTEST_GUILESS_MAIN(TestSettingsDayCount)
#include "tst_settings_day_count.moc"
