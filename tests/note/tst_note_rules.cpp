// The note's pure rules: the age slider, the transparency, the remaining time, names and colours.
#include "common/settings/ColorRef.h"
#include "note/AgeSlider.h"
#include "note/AgeTransparency.h"
#include "note/FormNote.h"
#include "note/NoteCountWatch.h"
#include "note/NoteFileNames.h"
#include "note/RemainingTime.h"
#include "tests/mock/MockClock.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <limits>

using namespace pindra;

// The Qt Test runner calls each private slot as one test; a slot whose name ends in _data fills a
// table, and the slot of the same name without that ending runs once for each row of it.
class TestNoteRules : public QObject
{
    Q_OBJECT
private slots:
    void sliderReportsOnlyUserMoves();
    void sliderOnScreenFollowsEveryTick_data();
    void sliderOnScreenFollowsEveryTick();

    void alphaForAge_data();
    void alphaForAge();

    void mSec2Time_data();
    void mSec2Time();
    void remainingTimeText_data();
    void remainingTimeText();

    void parametersFileName_data();
    void parametersFileName();
    void blankNoteText_data();
    void blankNoteText();
    void textFileBaseNameKeepsThePattern();

    void colorRefRoundTrip_data();
    void colorRefRoundTrip();

    void noteCountIsReadOnceWithoutHost();
    void noteCountWaitsForTheHostToCount();
    void noteCountWaitGivesUpAtTheLimit();
};

// The spy is attached only after the first showClock, so the setup is not counted; a later
// showClock that changes both maximum and position must stay silent, while a key press on the
// control reports the new position once.
void TestNoteRules::sliderReportsOnlyUserMoves()
{
    AgeSlider slider;
    slider.showClock(10, 300, 300);
    QSignalSpy moved(&slider, &AgeSlider::moved);
    slider.showClock(10, 3600, 200); // the program's own change
    QCOMPARE(slider.maximum(), 3600);
    QCOMPARE(slider.position(), 200);
    QCOMPARE(moved.count(), 0);
    // Home takes a slider to its minimum, which is 10 for this clock.
    QTest::keyClick(slider.control(), Qt::Key_Home);
    QCOMPARE(slider.position(), 10);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 10);
    // The handle is already at 10, so the position does not change and nothing is reported.
    QTest::keyClick(slider.control(), Qt::Key_Home); // already there: no move
    QCOMPARE(moved.count(), 1);
}

namespace {
// Counts the paint events an object gets.
class PaintCounter : public QObject
{
public:
    // Public, so the test can read the total after the ticks.
    int count = 0;

protected:
    // Returning false lets every event, paints included, go on to the watched widget, so the
    // filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Grabs the pixels the window system shows for the window, so the comparison is of what was drawn,
// not of widget values.
QImage OnScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}
} // namespace

void TestNoteRules::sliderOnScreenFollowsEveryTick_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lifetime");
    // The paint count must stay at or under this ceiling.
    QTest::addColumn<int>("mostPaints"); // over the first 600 ticks, with room for a few others
    QTest::newRow("note width, one hour") << 116 << 3600 << 40;
    QTest::newRow("note width, three hours") << 116 << 10800 << 20;
    QTest::newRow("narrow, one hour") << 40 << 3600 << 20;
    // Here the clock has only 590 seconds to run (600 − 10), so the test runs 590 ticks, nearly
    // each can move the handle, and the ceiling is close to the tick count.
    QTest::newRow("wide, ten minutes") << 600 << 600 << 590;
}

// The countdown's slider skips the repaints that would not move its handle; still, what is on
// screen after every tick is what a plain slider shows for the same clock.
void TestNoteRules::sliderOnScreenFollowsEveryTick()
{
    QFETCH(int, width);
    QFETCH(int, lifetime);
    QFETCH(int, mostPaints);
    AgeSlider ticking;
    QSlider plain(Qt::Horizontal);
    for (QWidget *window : {static_cast<QWidget *>(&ticking), static_cast<QWidget *>(&plain)}) {
        window->setFixedSize(width, 27);
        // Neither window is activated when shown.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // With no focus on either slider, the grabbed images can differ only in the handle's place.
    ticking.control()->setFocusPolicy(Qt::NoFocus);
    plain.setFocusPolicy(Qt::NoFocus);
    // The plain slider gets the same range as the note's clock, 10 to the lifetime.
    plain.setRange(10, lifetime);
    ticking.showClock(10, lifetime, lifetime);
    // The first paints after setup happen here, before the counter is installed, so they are not
    // counted.
    QCoreApplication::processEvents();
    PaintCounter paints;
    ticking.control()->installEventFilter(&paints);
    // The ticks stop at the minimum 10: a 600 second lifetime gives 590 ticks, from 599 down to
    // 10; longer lifetimes give 600.
    const int ticks = std::min(lifetime - 10, 600);
    for (int tick = 1; tick <= ticks; ++tick) {
        const int position = lifetime - tick;
        ticking.showClock(10, lifetime, position);
        plain.setValue(position);
        // Pending repaints run here, so the grab shows the state after this tick.
        QCoreApplication::processEvents();
        QCOMPARE(ticking.position(), position);
        if (OnScreen(&ticking) != OnScreen(&plain))
            QFAIL(qPrintable(QStringLiteral("the slider shows another position after tick %1").arg(tick)));
    }
    // The message shows the real paint count when the ceiling is passed.
    QVERIFY2(paints.count <= mostPaints, qPrintable(QString::number(paints.count)));
}

void TestNoteRules::alphaForAge_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("alpha");
    // Each expected alpha is near 255 × position / maximum: 255 × 5400 / 10800 = 127.5 gives 128,
    // 255 × 10 / 3600 ≈ 0.71 gives 1, 255 × 10 / 10800 ≈ 0.24 gives 0.
    QTest::newRow("full life") << 10800 << 10800 << 255;
    QTest::newRow("half of three hours") << 5400 << 10800 << 128;
    QTest::newRow("one second into the design range") << 299 << 300 << 254;
    QTest::newRow("end of the design range") << 10 << 300 << 8;
    QTest::newRow("end of a Red note") << 10 << 3600 << 1;
    QTest::newRow("end of a Yellow note") << 10 << 10800 << 0;
}

void TestNoteRules::alphaForAge()
{
    QFETCH(int, position);
    QFETCH(int, maximum);
    QFETCH(int, alpha);
    QCOMPARE(AlphaForAge(position, maximum), alpha);
}

void TestNoteRules::mSec2Time_data()
{
    QTest::addColumn<quint32>("mSec");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0u << "00:00:00";
    QTest::newRow("milliseconds are dropped") << 59999u << "00:00:59";
    // 10790000 ms is 10790 s, that is 2 h 59 min 50 s; hours are not wrapped at 24, as the next
    // row shows.
    QTest::newRow("three hours less ten seconds") << 10790000u << "02:59:50";
    QTest::newRow("one hundred hours") << 360000000u << "100:00:00";
    // All 32 bits set give the zero text, not 1193 hours.
    QTest::newRow("all bits set counts as zero") << 0xFFFFFFFFu << "00:00:00";
    // 4294967294 ms drop to 4294967 s; 1193 × 3600 = 4294800 leaves 167 s, that is 2 min 47 s.
    QTest::newRow("largest other value") << 0xFFFFFFFEu << "1193:02:47";
}

void TestNoteRules::mSec2Time()
{
    QFETCH(quint32, mSec);
    QFETCH(QString, text);
    QCOMPARE(TFormNote::mSec2Time(mSec), text);
}

// Lifetimes beyond 49 days show their seconds through this directly, up to the largest count.
void TestNoteRules::remainingTimeText_data()
{
    QTest::addColumn<quint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "00:00:00";
    QTest::newRow("last second of a minute") << quint64(59) << "00:00:59";
    QTest::newRow("one minute") << quint64(60) << "00:01:00";
    QTest::newRow("last second of an hour") << quint64(3599) << "00:59:59";
    QTest::newRow("one hour") << quint64(3600) << "01:00:00";
    QTest::newRow("last second of hour nine") << quint64(35999) << "09:59:59";
    QTest::newRow("ten hours") << quint64(36000) << "10:00:00";
    QTest::newRow("last two-digit hour") << quint64(359999) << "99:59:59";
    QTest::newRow("one hundred hours") << quint64(360000) << "100:00:00";
    // Fifty days are 50 × 24 = 1200 hours; the hours field widens beyond two digits instead of
    // wrapping.
    QTest::newRow("fifty days") << quint64(4320000) << "1200:00:00";
    // 18446744073709551615 s divided by 3600 gives 5124095576030431 hours with 15 seconds left
    // over.
    QTest::newRow("largest count") << std::numeric_limits<quint64>::max() << "5124095576030431:00:15";
}

void TestNoteRules::remainingTimeText()
{
    QFETCH(quint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(RemainingTimeText(seconds), text);
}

void TestNoteRules::parametersFileName_data()
{
    QTest::addColumn<QString>("textFile");
    QTest::addColumn<QString>("parametersFile");
    // Only the extension after the last dot of the file name is replaced; a name with no dot gets
    // .npm appended, and a dot in a folder name is not taken as an extension.
    QTest::newRow("note") << "/n/Pindra/2022.04.01 21-34-27.txt"
                          << "/n/Pindra/2022.04.01 21-34-27.npm";
    QTest::newRow("only the last dot") << "/n/a.b.txt"
                                       << "/n/a.b.npm";
    QTest::newRow("no extension") << "/n/note"
                                  << "/n/note.npm";
    QTest::newRow("dot in a folder name") << "/n/my.notes/note"
                                          << "/n/my.notes/note.npm";
}

void TestNoteRules::parametersFileName()
{
    QFETCH(QString, textFile);
    QFETCH(QString, parametersFile);
    QCOMPARE(NoteParametersFileName(textFile), parametersFile);
}

void TestNoteRules::blankNoteText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    // Text made only of whitespace and control characters counts as blank; a letter anywhere, or a
    // non-breaking space, does not.
    QTest::newRow("spaces, tabs, breaks") << " \t\n \n" << true;
    QTest::newRow("control characters") << QString(QChar(1)) + QChar(0x1F) << true;
    QTest::newRow("a letter") << " a " << false;
    QTest::newRow("non-breaking space") << QString(QChar(0xA0)) << false;
}

void TestNoteRules::blankNoteText()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(IsBlankNoteText(text), blank);
}

void TestNoteRules::textFileBaseNameKeepsThePattern()
{
    // The name pattern is year.month.day hours-minutes-seconds with zero padding.
    const QDateTime morning(QDate(2022, 4, 1), QTime(9, 4, 7));
    QCOMPARE(NoteTextFileBaseName(morning), QStringLiteral("2022.04.01 09-04-07.txt"));
    // The 999 milliseconds are dropped, not rounded up to the next second.
    const QDateTime evening(QDate(2022, 4, 1), QTime(21, 34, 27, 999));
    QCOMPARE(NoteTextFileBaseName(evening), QStringLiteral("2022.04.01 21-34-27.txt"));
}

void TestNoteRules::colorRefRoundTrip_data()
{
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<quint32>("written");
    // Red is in the lowest byte, green in the next and blue in the third: 65535 is 0x00FFFF, red
    // 255 and green 255, which is yellow.
    QTest::newRow("yellow") << 65535u << QColor(255, 255, 0) << 65535u;
    QTest::newRow("lime") << 65280u << QColor(0, 255, 0) << 65280u;
    QTest::newRow("red") << 255u << QColor(255, 0, 0) << 255u;
    // 0x8000FF has blue 0x80 = 128 and red 0xFF = 255.
    QTest::newRow("blue in the third byte") << 0x8000FFu << QColor(255, 0, 128) << 0x8000FFu;
    // A high byte (or a negative number in the file) does not make another colour.
    QTest::newRow("high byte ignored") << 0xFF00FF00u << QColor(0, 255, 0) << 65280u;
}

void TestNoteRules::colorRefRoundTrip()
{
    QFETCH(quint32, stored);
    QFETCH(QColor, color);
    QFETCH(quint32, written);
    QCOMPARE(ColorFromColorRef(stored), color);
    QCOMPARE(ColorRefFromColor(ColorFromColorRef(stored)), written);
}

void TestNoteRules::noteCountIsReadOnceWithoutHost()
{
    int reads = 0;
    // The comma operator counts the read and returns 0.
    NoteCountWatch watch([&] { return ++reads, 0; });
    QSignalSpy settled(&watch, &NoteCountWatch::settled);
    // With false as the second argument the watch does one read and emits settled before start
    // returns, so the count is known at once.
    watch.start(0, false);
    QCOMPARE(settled.count(), 1); // before start returned
    QCOMPARE(settled.at(0).at(0).toInt(), 0);
    QCOMPARE(reads, 1);
    QVERIFY(!watch.isWaiting());
}

void TestNoteRules::noteCountWaitsForTheHostToCount()
{
    // The mock clock is not advanced here, so the 300 ms limit cannot run out; only the count
    // changing ends the wait.
    const MockClock clock(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    int reads = 0;
    // The first three reads return 2 and the fourth returns 3.
    NoteCountWatch watch([&] { return ++reads < 4 ? 2 : 3; });
    QSignalSpy settled(&watch, &NoteCountWatch::settled);
    // The watch keeps reading while the count equals the 2 passed to start, and settles on 3 at
    // the fourth read.
    watch.start(2, true, std::chrono::milliseconds(300), std::chrono::milliseconds(1));
    QVERIFY(watch.isWaiting()); // the event loop goes on meanwhile
    QVERIFY(settled.isEmpty());
    QTRY_COMPARE(settled.count(), 1);
    QCOMPARE(settled.at(0).at(0).toInt(), 3);
    QCOMPARE(reads, 4);
    QVERIFY(!watch.isWaiting());
}

void TestNoteRules::noteCountWaitGivesUpAtTheLimit()
{
    MockClock clock(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    int reads = 0;
    // The count never leaves 2, so only the limit can end the wait.
    NoteCountWatch watch([&] { return ++reads, 2; });
    QSignalSpy settled(&watch, &NoteCountWatch::settled);
    watch.start(2, true, std::chrono::milliseconds(300), std::chrono::milliseconds(1));
    QTRY_VERIFY(reads > 3);
    // At 299 of the 300 ms the watch must still be reading and must not have settled.
    clock.advanceMSecs(299);
    const int readsBefore = reads;
    QTRY_VERIFY(reads > readsBefore);
    QVERIFY(settled.isEmpty());
    // The last millisecond reaches the limit, and the watch settles with the count it last read,
    // 2.
    clock.advanceMSecs(1);
    QTRY_COMPARE(settled.count(), 1);
    QCOMPARE(settled.at(0).at(0).toInt(), 2);
    QVERIFY(!watch.isWaiting());
}

QTEST_MAIN(TestNoteRules)
#include "tst_note_rules.moc"
