// The note's rules without its window: the type buttons, the clock, the countdown, the alpha and
// the fade-out.
#include "note/NoteState.h"

#include <QTest>

namespace {

// A Yellow note's clock: 10 to 10800, at position.
NoteState YellowAt(int position)
{
    // A fresh state runs from 10 to 300; the maximum is raised first so that a position above 300
    // is not clamped.
    NoteState state;
    state.setMaximum(YellowNote.lifetimeSeconds);
    state.setPosition(position);
    return state;
}

using TypeClick = std::pair<NoteType, bool>; // the button, and whether the click left it pressed

} // namespace

// Registers the pair type, so lists of it can be a column of the test table.
Q_DECLARE_METATYPE(TypeClick)

class TestNoteState : public QObject
{
    Q_OBJECT
private slots:
    void startsAsDesigned();

    void typeButtons_data();
    void typeButtons();

    void clockClampsAndReportsOnlyRealChanges();
    void clockIgnoresMaximumBelowMinimum();
    void maximumBelowPositionPullsPositionDown();

    void countdownKeepsToTheBootClock_data();
    void countdownKeepsToTheBootClock();
    void countdownLeavesTheEndAlone();
    void trashedNoteStopsCounting();

    void alphaFollowsTheAgeOutsideAlarmMode_data();
    void alphaFollowsTheAgeOutsideAlarmMode();
    void fadeOut_data();
    void fadeOut();
};

void TestNoteState::startsAsDesigned()
{
    const NoteState state;
    QCOMPARE(state.pressedType(), std::optional<NoteType>(NoteType::Yellow));
    QCOMPARE(state.minimum(), 10);
    QCOMPARE(state.maximum(), 300);
    QCOMPARE(state.position(), 300);
    QCOMPARE(state.selectionStart(), 255);
    // The alpha stays 0 until FollowAge is called, even at full life.
    QCOMPARE(state.alpha(), 0);
    QVERIFY(!state.alarmMode());
    QVERIFY(!state.closeRequested());
}

void TestNoteState::typeButtons_data()
{
    QTest::addColumn<QList<TypeClick>>("clicks");
    QTest::addColumn<QList<bool>>("applied");
    // 1 is Yellow, 2 Green, 3 Red and 4 Custom, turned into a type by NoteTypeFromNumber.
    QTest::addColumn<int>("pressedAfter"); // 0: none

    using T = NoteType;
    // applied holds what TypeButtonToggled returns for each click in turn.
    QTest::newRow("stored Yellow at start") << QList<TypeClick>{{T::Yellow, true}} << QList<bool>{true} << 1;
    QTest::newRow("stored Custom at start, Yellow pressed as designed")
        << QList<TypeClick>{{T::Custom, true}} << QList<bool>{true} << 4;
    QTest::newRow("Green, then Red") << QList<TypeClick>{{T::Green, true}, {T::Red, true}}
                                     << QList<bool>{true, true} << 3;
    QTest::newRow("the pressed button released")
        << QList<TypeClick>{{T::Yellow, false}} << QList<bool>{false} << 0;
    // Pressing Custom while no type is pressed returns false, while pressing a standard type in
    // the same case returns true.
    QTest::newRow("Custom while no type is pressed only presses it")
        << QList<TypeClick>{{T::Yellow, false}, {T::Custom, true}} << QList<bool>{false, false} << 4;
    QTest::newRow("Custom released") << QList<TypeClick>{{T::Custom, true}, {T::Custom, false}}
                                     << QList<bool>{true, false} << 0;
    QTest::newRow("from Custom to a standard type")
        << QList<TypeClick>{{T::Custom, true}, {T::Green, true}} << QList<bool>{true, true} << 2;
    QTest::newRow("a standard type pressed while none is")
        << QList<TypeClick>{{T::Yellow, false}, {T::Red, true}} << QList<bool>{false, true} << 3;
}

void TestNoteState::typeButtons()
{
    QFETCH(QList<TypeClick>, clicks);
    QFETCH(QList<bool>, applied);
    QFETCH(int, pressedAfter);

    NoteState state;
    QList<bool> appliedNow;
    for (const auto &[type, nowPressed] : clicks)
        appliedNow << state.TypeButtonToggled(type, nowPressed);
    QCOMPARE(appliedNow, applied);
    QCOMPARE(state.pressedType(), NoteTypeFromNumber(pressedAfter));
}

void TestNoteState::clockClampsAndReportsOnlyRealChanges()
{
    NoteState state; // 10 to 300, at 300
    // setPosition clamps to the range and returns true only when the clamped value differs from
    // the current one: 1000 gives 300 again and returns false, −5 gives 10 and returns true, 9
    // gives 10 again and returns false.
    QVERIFY(!state.setPosition(300));
    QVERIFY(!state.setPosition(1000));
    QCOMPARE(state.position(), 300);
    QVERIFY(state.setPosition(-5));
    QCOMPARE(state.position(), 10);
    QVERIFY(!state.setPosition(9));
    QVERIFY(state.setPosition(11));
    QCOMPARE(state.position(), 11);
    QCOMPARE(state.selectionStart(), 255); // only the countdown moves it
}

void TestNoteState::clockIgnoresMaximumBelowMinimum()
{
    NoteState state;
    state.setPosition(200);
    // A maximum below the minimum 10 is rejected and leaves range and position as they were.
    QVERIFY(!state.setMaximum(0));
    QCOMPARE(state.minimum(), 10);
    QCOMPARE(state.maximum(), 300);
    QCOMPARE(state.position(), 200);
    QVERIFY(!state.setMaximum(9));
    QCOMPARE(state.maximum(), 300);
    // A maximum equal to the minimum is taken and pulls the position from 200 down to 10.
    QVERIFY(state.setMaximum(10));
    QCOMPARE(state.maximum(), 10);
    QCOMPARE(state.position(), 10);
}

void TestNoteState::maximumBelowPositionPullsPositionDown()
{
    NoteState state = YellowAt(10800);
    QVERIFY(state.setMaximum(3600));
    QCOMPARE(state.position(), 3600);
    // A higher maximum leaves the position where it is.
    QVERIFY(!state.setMaximum(86400));
    QCOMPARE(state.maximum(), 86400);
    QCOMPARE(state.position(), 3600);
}

void TestNoteState::countdownKeepsToTheBootClock_data()
{
    QTest::addColumn<QList<int>>("tickGapsMs");
    QTest::addColumn<int>("secondsCounted");

    // A late tick carries its left-over milliseconds: 2500 counts 2 s and keeps 500, which the
    // next 500 make a whole second, 3 in all; four ticks of 1250 count 1, 1, 1 and 2.
    QTest::newRow("on time") << QList<int>{1000, 1000, 1000} << 3;
    QTest::newRow("one late tick after a suspend") << QList<int>{1000, 600000} << 601;
    QTest::newRow("a tick held up less than two seconds") << QList<int>{1900} << 1;
    QTest::newRow("the rest of a held-up tick counts later") << QList<int>{2500, 500} << 3;
    QTest::newRow("late ticks add up") << QList<int>{1250, 1250, 1250, 1250} << 5;
    // A tick counts at least one second and an early tick's extra second is not taken back: three
    // zero gaps count 3, then 2000 ms counts 2, 5 in all.
    QTest::newRow("early ticks are not taken back") << QList<int>{0, 0, 0, 2000} << 5;
}

// Each tick moves the position once, by the whole seconds that passed since the last.
void TestNoteState::countdownKeepsToTheBootClock()
{
    QFETCH(QList<int>, tickGapsMs);
    QFETCH(int, secondsCounted);

    NoteState state = YellowAt(10800);
    qint64 now = 5'000'000;
    state.StartCountdown(now);
    for (int gap : tickGapsMs) {
        now += gap;
        // Tick reports one change per tick even when it counts several seconds.
        QVERIFY(state.Tick(now)); // one change per tick, not per second
        // During the countdown the selection start follows the position.
        QCOMPARE(state.selectionStart(), state.position());
    }
    QCOMPARE(10800 - state.position(), secondsCounted);
}

void TestNoteState::countdownLeavesTheEndAlone()
{
    NoteState state = YellowAt(12);
    state.setAlarmMode(true);
    state.StartCountdown(0);
    // Sixty seconds from 12 would go below the end, so the position is clamped at 10.
    QVERIFY(state.Tick(60'000)); // a minute late: clamped at the end
    QCOMPARE(state.position(), 10);
    QVERIFY(state.AlarmDue());
    // At the end a further tick neither moves the position nor reports a change.
    QVERIFY(!state.Tick(61'000)); // no change event at the end
    QCOMPARE(state.position(), 10);
    QCOMPARE(state.selectionStart(), 10);
    state.setAlarmMode(false);
    // An alarm is due only at the end and only in alarm mode.
    QVERIFY(!state.AlarmDue());
}

void TestNoteState::trashedNoteStopsCounting()
{
    NoteState state = YellowAt(5000);
    state.StartCountdown(0);
    state.RequestClose();
    // After RequestClose a tick counts nothing: three seconds pass and the position stays at 5000.
    QVERIFY(!state.Tick(3000));
    QCOMPARE(state.position(), 5000);
    // The alarm of a trashed note still sounds until it is gone.
    state.setPosition(10);
    state.setAlarmMode(true);
    QVERIFY(state.AlarmDue());
}

void TestNoteState::alphaFollowsTheAgeOutsideAlarmMode_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("alarmMode");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("ends");

    // A Yellow note that was made opaque (10800) first.
    QTest::newRow("half its life") << 5400 << false << 128 << false;
    // Outside alarm mode FollowAge returns true when the note has reached its end, with alpha 0;
    // at half life the alpha is 128, as AlphaForAge gives for 5400 of 10800.
    QTest::newRow("its end") << 10 << false << 0 << true;
    QTest::newRow("half its life, alarm mode") << 5400 << true << 255 << false;
    // In alarm mode the alpha stays at 255 and FollowAge does not report an end.
    QTest::newRow("its end, alarm mode") << 10 << true << 255 << false;
}

void TestNoteState::alphaFollowsTheAgeOutsideAlarmMode()
{
    QFETCH(int, position);
    QFETCH(bool, alarmMode);
    QFETCH(int, alpha);
    QFETCH(bool, ends);

    NoteState state = YellowAt(10800);
    // The first FollowAge at full life brings the alpha from its start value 0 to 255.
    QVERIFY(!state.FollowAge());
    QCOMPARE(state.alpha(), 255);
    state.setAlarmMode(alarmMode);
    state.setPosition(position);
    QCOMPARE(state.FollowAge(), ends);
    QCOMPARE(state.alpha(), alpha);
}

void TestNoteState::fadeOut_data()
{
    QTest::addColumn<int>("position"); // of a Yellow note: the alpha the fade starts from
    QTest::addColumn<int>("alphaBefore");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("alphaAfter");

    // Each FadeStep lowers the alpha by 4, never below 0: 255 − 63 × 4 = 3, and 3 − 4 is held at
    // 0.
    QTest::newRow("opaque") << 10800 << 255 << 63 << 3;
    QTest::newRow("just above the end") << 254 << 6 << 1 << 2;
    QTest::newRow("at 5: one step all the same") << 200 << 5 << 1 << 1;
    QTest::newRow("one step, not below 0") << 127 << 3 << 1 << 0;
}

void TestNoteState::fadeOut()
{
    QFETCH(int, position);
    QFETCH(int, alphaBefore);
    QFETCH(int, steps);
    QFETCH(int, alphaAfter);

    NoteState state = YellowAt(position);
    state.FollowAge();
    QCOMPARE(state.alpha(), alphaBefore);
    int stepsTaken = 0;
    bool fading = true;
    while (fading) {
        // The count includes the last call, the one that returns false.
        fading = state.FadeStep();
        ++stepsTaken;
    }
    QCOMPARE(stepsTaken, steps);
    QCOMPARE(state.alpha(), alphaAfter);
}

QTEST_APPLESS_MAIN(TestNoteState)
#include "tst_note_state.moc"
