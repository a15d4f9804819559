/*
 * Tests the Set Timer dialog and the TimerLifetimeSeconds helper it uses. The helper is checked
 * directly. The dialog is checked through TimerFixture, which builds it at a MockClock time with a
 * SetTimerTarget whose two callbacks record each lifetime handed over and count alarm presses.
 * Each test shows the dialog, which fills the boxes from the clock, then sets boxes, Midnight or
 * buttons and checks the recorded calls and the texts the boxes show.
 */
#include "note/FormTimer.h"
#include "note/SpinEdit.h"
#include "tests/mock/MockClock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace pindra;

// The dialog on a note that records what the dialog asked of it, at a clock the test sets.
class TimerFixture
{
public:
    // clock is declared before dialog, so it exists before the dialog is built; the dialog dies
    // with the fixture that its callbacks capture.
    explicit TimerFixture(const QDateTime &now) : clock(now)
    {
        dialog = std::make_unique<TFormTimer>(
            SetTimerTarget{[this](int seconds) { lifetimes << seconds; }, [this] { ++alarmPresses; }});
    }

    // The text in the box, which can differ from its value while a typed entry is still being
    // edited.
    QString hourText() const { return dialog->SpinEditHour->shownText(); }
    QString minuteText() const { return dialog->SpinEditMin->shownText(); }

    MockClock clock;
    std::unique_ptr<TFormTimer> dialog;
    QList<int> lifetimes;
    int alarmPresses = 0;
};

namespace {

// A fixed date; only the times matter, except in the Midnight rows.
QDateTime at(int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(2024, 5, 14), QTime(hour, minute, second, msec));
}

// Selects everything first so the typed text replaces the content; an empty text clears the box
// with Backspace.
void typeInto(SpinEdit *box, const QString &text)
{
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

} // namespace

class TestFormTimer : public QObject
{
    Q_OBJECT
private slots:
    void lifetimeCountsToTheClockTime_data();
    void lifetimeCountsToTheClockTime();
    void okHandsLifetimeAndAlarmToTheNote_data();
    void okHandsLifetimeAndAlarmToTheNote();
    void showFillsInTheCurrentTime();
    void spinningWrapsThroughTheHandlers_data();
    void spinningWrapsThroughTheHandlers();
    void clearedBoxesShowTheirLastValue();
    void typedHourOutOfRangeBecomesMidnightOnOk();
    void midnightDoesNotChangeTheLifetime_data();
    void midnightDoesNotChangeTheLifetime();
    void cancelChangesNothing();
    void escapePressesCancel();
    void designAndFirstShow();
};

void TestFormTimer::lifetimeCountsToTheClockTime_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("expected");

    // Expected values count whole minutes from now's hour and minute, dropping seconds: 10:00:25
    // to 10:30 is 30 minutes, 1800. A target equal to now gives 0, and an earlier one is taken on
    // the next day, so 23:50 to 23:40 is 23 h 50 min, 85800.
    QTest::newRow("23:50 for 00:10") << QTime(23, 50) << 0 << 10 << 1200;
    QTest::newRow("23:50 for 23:40, tomorrow") << QTime(23, 50) << 23 << 40 << 85800;
    QTest::newRow("10:00:25 for 10:30") << QTime(10, 0, 25) << 10 << 30 << 1800;
    QTest::newRow("the current minute") << QTime(12, 34, 56, 789) << 12 << 34 << 0;
    QTest::newRow("seconds of now are kept") << QTime(10, 0, 59, 999) << 10 << 1 << 60;
    QTest::newRow("one minute back is nearly a day") << QTime(0, 0, 30) << 23 << 59 << 86340;
    QTest::newRow("midnight from noon") << QTime(12, 0) << 0 << 0 << 43200;
}

void TestFormTimer::lifetimeCountsToTheClockTime()
{
    QFETCH(QTime, now);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, expected);
    QCOMPARE(TimerLifetimeSeconds(now, hour, minute), expected);
}

void TestFormTimer::okHandsLifetimeAndAlarmToTheNote_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("expected");

    QTest::newRow("23:50 for 00:10") << at(23, 50) << 0 << 10 << 1200;
    QTest::newRow("23:50 for 23:40") << at(23, 50) << 23 << 40 << 85800;
    QTest::newRow("10:00:25 for 10:30") << at(10, 0, 25) << 10 << 30 << 1800;
    // The note ignores a lifetime under ten seconds, but it is still told, and alarm mode goes on.
    QTest::newRow("current hour and minute") << at(14, 7, 33) << 14 << 7 << 0;
}

void TestFormTimer::okHandsLifetimeAndAlarmToTheNote()
{
    QFETCH(QDateTime, now);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, expected);

    // Shown first so the dialog fills in the clock time, then overwritten by the row's values.
    TimerFixture fixture(now);
    fixture.dialog->show();
    fixture.dialog->SpinEditHour->setValue(hour);
    fixture.dialog->SpinEditMin->setValue(minute);
    QTest::mouseClick(fixture.dialog->ButtonOk, Qt::LeftButton);

    // One OK hands over exactly one lifetime, presses alarm once and hides the dialog.
    QCOMPARE(fixture.lifetimes, QList<int>{expected});
    QCOMPARE(fixture.alarmPresses, 1);
    QVERIFY(!fixture.dialog->isVisible());
}

void TestFormTimer::showFillsInTheCurrentTime()
{
    TimerFixture fixture(at(9, 41, 12));
    fixture.dialog->show();
    QCOMPARE(fixture.hourText(), QString("9"));
    QCOMPARE(fixture.minuteText(), QString("41"));

    // Changed and then cancelled, so the next show must refill from the clock rather than keep 3;
    // minutes show without a leading zero.
    fixture.dialog->SpinEditHour->setValue(3);
    fixture.dialog->ButtonCancel->click();
    fixture.clock.set(at(17, 5));
    fixture.dialog->show();
    QCOMPARE(fixture.hourText(), QString("17"));
    QCOMPARE(fixture.minuteText(), QString("5"));
}

void TestFormTimer::spinningWrapsThroughTheHandlers_data()
{
    // The hour wraps from 23 to 0 and back without touching the minutes; the minutes wrap from 59
    // to 0 and back without carrying into the hour.
    QTest::addColumn<bool>("hourBox");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");

    // The clock shows 23:59 when the dialog opens.
    QTest::newRow("hour up from 23") << true << 23 << 1 << "0"
                                     << "59";
    QTest::newRow("hour down from 0") << true << 0 << -1 << "23"
                                      << "59";
    QTest::newRow("minutes up from 59, hour stays") << false << 59 << 1 << "23"
                                                    << "0";
    QTest::newRow("minutes down from 0, hour stays") << false << 0 << -1 << "23"
                                                     << "59";
}

void TestFormTimer::spinningWrapsThroughTheHandlers()
{
    QFETCH(bool, hourBox);
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(QString, hour);
    QFETCH(QString, minute);

    TimerFixture fixture(at(23, 59));
    fixture.dialog->show();
    SpinEdit *box = hourBox ? fixture.dialog->SpinEditHour : fixture.dialog->SpinEditMin;
    box->setValue(start);
    // Checked after setValue, so any uncheck seen later comes from the step itself.
    fixture.dialog->CheckBoxMidnight->setChecked(true); // checked by hand before the spin
    box->stepBy(steps);

    QCOMPARE(fixture.hourText(), hour);
    QCOMPARE(fixture.minuteText(), minute);
    if (hourBox)
        QVERIFY(!fixture.dialog->CheckBoxMidnight->isChecked());
    else
        QVERIFY(fixture.dialog->CheckBoxMidnight->isChecked()); // the minutes leave it alone
}

// An emptied box shows 23 for the hour and 59 for the minutes, not the 8:30 it was filled with.
void TestFormTimer::clearedBoxesShowTheirLastValue()
{
    TimerFixture fixture(at(8, 30));
    fixture.dialog->show();
    typeInto(fixture.dialog->SpinEditHour, "");
    QCOMPARE(fixture.hourText(), QString("23"));
    typeInto(fixture.dialog->SpinEditMin, "");
    QCOMPARE(fixture.minuteText(), QString("59"));
}

void TestFormTimer::typedHourOutOfRangeBecomesMidnightOnOk()
{
    TimerFixture fixture(at(10, 0));
    fixture.dialog->show();
    typeInto(fixture.dialog->SpinEditHour, "99");
    // Still as typed while the box has it.
    QCOMPARE(fixture.hourText(), QString("99"));

    // OK turns the out-of-range hour into 0 and leaves Midnight unchecked, so the lifetime runs
    // from 10:00 to the next midnight: 14 h, or 50400 seconds.
    QTest::mouseClick(fixture.dialog->ButtonOk, Qt::LeftButton);
    QCOMPARE(fixture.hourText(), QString("0"));
    QVERIFY(!fixture.dialog->CheckBoxMidnight->isChecked());
    QCOMPARE(fixture.lifetimes, QList<int>{14 * 3600}); // 10:00 to 00:00
}

// Each date sits just before a change of month or year; 23:50 to 00:10 must be 1200 seconds
// whether Midnight is checked or not.
void TestFormTimer::midnightDoesNotChangeTheLifetime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::newRow("last day of January") << QDateTime(QDate(2024, 1, 31), QTime(23, 50));
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(23, 50));
    QTest::newRow("new year's eve") << QDateTime(QDate(2024, 12, 31), QTime(23, 50));
}

void TestFormTimer::midnightDoesNotChangeTheLifetime()
{
    QFETCH(QDateTime, now);
    TimerFixture fixture(now);
    // The same dialog is shown twice, once per Midnight state, and each OK appends one lifetime.
    for (bool midnight : {false, true}) {
        fixture.dialog->show();
        fixture.dialog->SpinEditHour->setValue(0);
        fixture.dialog->SpinEditMin->setValue(10);
        fixture.dialog->CheckBoxMidnight->setChecked(midnight);
        fixture.dialog->ButtonOk->click();
    }
    QCOMPARE(fixture.lifetimes, QList<int>({1200, 1200}));
}

// Cancel after a change hands nothing over.
void TestFormTimer::cancelChangesNothing()
{
    TimerFixture fixture(at(11, 11));
    fixture.dialog->show();
    fixture.dialog->SpinEditHour->setValue(5);
    QTest::mouseClick(fixture.dialog->ButtonCancel, Qt::LeftButton);
    QVERIFY(!fixture.dialog->isVisible());
    QVERIFY(fixture.lifetimes.isEmpty());
    QCOMPARE(fixture.alarmPresses, 0);
}

void TestFormTimer::escapePressesCancel()
{
    TimerFixture fixture(at(11, 11));
    fixture.dialog->show();
    // The dialog must be the active window for the Escape press to act on it.
    fixture.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.dialog.get()));
    // Escape sent to the hour box still closes the dialog the way Cancel does.
    QTest::keyClick(fixture.dialog->SpinEditHour, Qt::Key_Escape);
    QVERIFY(!fixture.dialog->isVisible());
    QVERIFY(fixture.lifetimes.isEmpty());
    QCOMPARE(fixture.alarmPresses, 0);
}

void TestFormTimer::designAndFirstShow()
{
    TimerFixture fixture(at(11, 11));
    TFormTimer &dialog = *fixture.dialog;
    QCOMPARE(dialog.windowTitle(), QString("Set Timer"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized; it stays on top and can
    // be minimized but not maximized.
    QCOMPARE(dialog.size(), QSize(244, 92));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!dialog.windowIcon().isNull());
    QCOMPARE(dialog.GroupBox1->title(), QString(" Set: "));
    QCOMPARE(dialog.Label1->text(), QString("Time:"));
    QCOMPARE(dialog.LabelDots->text(), QString(":"));
    QCOMPARE(dialog.CheckBoxMidnight->text(), QString("Midnight"));
    QCOMPARE(dialog.ButtonOk->text(), QString("OK"));
    QCOMPARE(dialog.ButtonCancel->text(), QString("Cancel"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint screenCentre = dialog.screen()->geometry().center();
    // On first show the frame is centred on the screen, within 2 pixels of Manhattan distance.
    QVERIFY((dialog.frameGeometry().center() - screenCentre).manhattanLength() <= 2);
}

QTEST_MAIN(TestFormTimer)
#include "tst_note_form_timer.moc"
