/*
 * Checks SecondsToCatchUp, which takes two millisecond timestamps and returns how many one-second
 * ticks to run. The expected result is the whole seconds between the timestamps, at least 1, and
 * capped at the largest int.
 */
#include "note/TickCatchUp.h"

#include <QTest>
#include <limits>

class TestTickCatchUp : public QObject
{
    Q_OBJECT
private slots:
    void stepsMissedSeconds_data();
    void stepsMissedSeconds();
};

void TestTickCatchUp::stepsMissedSeconds_data()
{
    QTest::addColumn<qint64>("previous");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("expected");

    const qint64 t = 1'700'000'000'000;
    QTest::newRow("on time") << t << t + 1000 << 1;
    QTest::newRow("a little early") << t << t + 998 << 1;
    QTest::newRow("a little late") << t << t + 1003 << 1;
    QTest::newRow("just under two seconds") << t << t + 1999 << 1;
    QTest::newRow("two seconds") << t << t + 2000 << 2;
    // 600000 ms is exactly 600 s, and 600999 ms is truncated to 600 as well.
    QTest::newRow("after a ten-minute sleep") << t << t + 600'000 << 600;
    QTest::newRow("fractions are not rounded up") << t << t + 600'999 << 600;
    QTest::newRow("same instant") << t << t << 1;
    // Equal or backward times still give one step, not zero or a negative count.
    QTest::newRow("times out of order") << t << t - 3'600'000 << 1;
    // The full qint64 span would overflow an int, so the count is expected to saturate at the int
    // maximum.
    QTest::newRow("extreme gap stays an int")
        << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
        << std::numeric_limits<int>::max();
}

void TestTickCatchUp::stepsMissedSeconds()
{
    QFETCH(qint64, previous);
    QFETCH(qint64, now);
    QFETCH(int, expected);
    QCOMPARE(SecondsToCatchUp(previous, now), expected);
}

QTEST_APPLESS_MAIN(TestTickCatchUp)
#include "tst_note_tick_catch_up.moc"
