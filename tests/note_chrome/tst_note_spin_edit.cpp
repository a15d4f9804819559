/*
 * Checks SpinEdit, a numeric edit box whose minimum and maximum are given at construction. Values
 * set by program or by stepping are clamped to the range at once. Typed text is kept as typed
 * until focus leaves or commitText is called, and text that is no number reads as the minimum. The
 * changed signal fires on every change of the shown text, including changes made inside its own
 * handler.
 */
#include "note/SpinEdit.h"

#include <QSignalSpy>
#include <QTest>

class TestSpinEdit : public QObject
{
    Q_OBJECT
private slots:
    void programSetsAreClamped_data();
    void programSetsAreClamped();
    void spinningStopsAtTheEnds_data();
    void spinningStopsAtTheEnds();
    void typedNumberIsClampedOnlyWhenLeft();
    void typedTextThatIsNoNumberReadsAsMinimum_data();
    void typedTextThatIsNoNumberReadsAsMinimum();
    void lettersCannotBeTyped();
    void changeFiresWheneverTheTextChanges();
    void changeFiresAgainForSetsInsideItsHandler();
};

namespace {
// Replaces the whole text the way a user would: select all, then one backspace for empty text or
// one key click per character, so the box sees each keystroke.
void typeText(SpinEdit &box, const QString &text)
{
    box.selectAll();
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Backspace);
    else
        QTest::keyClicks(&box, text);
}
} // namespace

void TestSpinEdit::programSetsAreClamped_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("shown");

    QTest::newRow("inside") << 7 << "7";
    QTest::newRow("above") << 99 << "24";
    // Clamped to the box's range of -1 to 24. shownValue is checked against the number in the
    // shown text, so both must agree.
    QTest::newRow("below") << -7 << "-1";
    QTest::newRow("maximum") << 24 << "24";
}

void TestSpinEdit::programSetsAreClamped()
{
    QFETCH(int, set);
    QFETCH(QString, shown);
    SpinEdit box(-1, 24);
    box.setValue(set);
    QCOMPARE(box.shownText(), shown);
    QCOMPARE(box.shownValue(), shown.toInt());
}

void TestSpinEdit::spinningStopsAtTheEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");

    QTest::newRow("up inside") << 23 << 1 << 24;
    QTest::newRow("up at the maximum") << 24 << 1 << 24;
    QTest::newRow("down at the minimum") << -1 << -1 << -1;
    // 20 plus 10 steps would be 30, but stepping stops at 24 rather than wrapping.
    QTest::newRow("far past the maximum") << 20 << 10 << 24;
}

void TestSpinEdit::spinningStopsAtTheEnds()
{
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);
    SpinEdit box(-1, 24);
    box.setValue(start);
    box.stepBy(steps);
    QCOMPARE(box.shownValue(), expected);
}

void TestSpinEdit::typedNumberIsClampedOnlyWhenLeft()
{
    SpinEdit box(-1, 24);
    box.setValue(5);
    // A typed 99 stays 99 while the box has focus. Only the focus-out event below clamps it to 24.
    typeText(box, "99");
    QCOMPARE(box.shownText(), QString("99"));
    QCOMPARE(box.shownValue(), 99);

    QFocusEvent leave(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&box, &leave);
    QCOMPARE(box.shownText(), QString("24"));

    // commitText clamps the same way without a focus change, so -30 becomes the minimum -1.
    typeText(box, "-30");
    QCOMPARE(box.shownValue(), -30);
    box.commitText();
    QCOMPARE(box.shownText(), QString("-1"));
}

void TestSpinEdit::typedTextThatIsNoNumberReadsAsMinimum_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("minus sign") << "-";
    QTest::newRow("plus sign") << "+";
}

void TestSpinEdit::typedTextThatIsNoNumberReadsAsMinimum()
{
    QFETCH(QString, typed);
    SpinEdit box(-1, 60);
    box.setValue(30);
    typeText(box, typed);
    QCOMPARE(box.shownText(), typed);
    // With range -1 to 60, an empty text, a lone minus or a lone plus is shown unchanged but reads
    // as -1 until committed.
    QCOMPARE(box.shownValue(), -1);
    box.commitText();
    QCOMPARE(box.shownText(), QString("-1"));
}

void TestSpinEdit::lettersCannotBeTyped()
{
    SpinEdit box(-1, 60);
    box.setValue(12);
    // There is no select-all here, so the letters would be added to the text. The value staying 12
    // shows they are rejected.
    QTest::keyClicks(&box, "ab");
    QCOMPARE(box.shownValue(), 12);
}

void TestSpinEdit::changeFiresWheneverTheTextChanges()
{
    SpinEdit box(-1, 24);
    box.setValue(5);
    QSignalSpy changes(&box, &SpinEdit::changed);

    box.setValue(5);
    QCOMPARE(changes.count(), 0); // same text, no change

    // Typing 05 over the selected 5 changes the text twice, to 0 and then to 05, so two signals
    // fire.
    typeText(box, "05"); // one change per key
    QCOMPARE(changes.count(), 2);
    box.setValue(5); // same value, but the text goes back to "5"
    QCOMPARE(box.shownText(), QString("5"));
    QCOMPARE(changes.count(), 3);

    // Stepping from 5 to 6 is the fourth change.
    box.stepBy(1);
    QCOMPARE(changes.count(), 4);
    typeText(box, "77");
    changes.clear();
    box.commitText(); // "77" becomes "24"
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.shownValue(), 24);
}

void TestSpinEdit::changeFiresAgainForSetsInsideItsHandler()
{
    SpinEdit box(-1, 24);
    QStringList seen;
    // The handler resets 24 to 0 from inside the signal. The seen list shows that the nested set
    // emits again, in the order 23, 24, 0.
    connect(&box, &SpinEdit::changed, &box, [&] {
        seen << box.shownText();
        if (box.shownValue() == 24)
            box.setValue(0);
    });
    box.setValue(23);
    box.stepBy(1);
    QCOMPARE(seen, QStringList({"23", "24", "0"}));
    QCOMPARE(box.shownText(), QString("0"));
}

QTEST_MAIN(TestSpinEdit)
#include "tst_note_spin_edit.moc"
