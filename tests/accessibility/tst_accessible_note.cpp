// The note program's windows as a screen reader meets them: every control a user operates has a
// name, the image-only buttons say what their hints say, a type button pressed through its action
// works like a click, and Tab moves through each window in the order of its controls.
#include "note/FormTimer.h"
#include "note/SpinEdit.h"
#include "tests/note/NoteFixture.h"
#include "tests/support/AccessibleTreeWalk.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QFileInfo>
#include <QTest>

using namespace accessibility_test;
using namespace pindra;

class TestAccessibleNote : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void noteWindowNamesEveryControl();
    void setTimerDialogNamesEveryControl();
    void noteControlsSayWhatTheirHintsSay_data();
    void noteControlsSayWhatTheirHintsSay();
    void ageSliderIsNamedByItsHint();
    void remainingTimeKeepsTheTimeAsItsName();
    void typeButtonPressedThroughItsActionChangesTheNote();
    void tabMovesBetweenTextAndSlider();
    void sliderShowsItsFocus();
    void tabFollowsTheSetTimerControls();
};

namespace {

bool ShownActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The focused control's name after each of presses Tabs, starting at first.
QStringList TabOrder(QWidget *first, int presses)
{
    first->setFocus(Qt::TabFocusReason);
    QStringList order{FocusName()};
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(FocusName());
    }
    return order;
}

QString ParametersFile(const QString &noteFileName)
{
    const QFileInfo text(noteFileName);
    return text.path() + QLatin1Char('/') + text.completeBaseName() + QStringLiteral(".npm");
}

} // namespace

void TestAccessibleNote::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestAccessibleNote::init()
{
    note_test::ResetFolders();
}

void TestAccessibleNote::noteWindowNamesEveryControl()
{
    note_test::DrivenNote note;
    note->show();
    VERIFY_EVERY_CONTROL_NAMED(note.form.get());
}

void TestAccessibleNote::setTimerDialogNamesEveryControl()
{
    TFormTimer dialog{SetTimerTarget{}};
    dialog.show();
    VERIFY_EVERY_CONTROL_NAMED(&dialog);
}

void TestAccessibleNote::noteControlsSayWhatTheirHintsSay_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const auto checkBox = QAccessible::CheckBox;
    QTest::newRow("Yellow") << "ToolButtonYellow" << checkBox << "Yellow"
                            << "Yellow = 3h";
    QTest::newRow("Green") << "ToolButtonGreen" << checkBox << "Green"
                           << "Green = 24h";
    QTest::newRow("Red") << "ToolButtonRed" << checkBox << "Red"
                         << "Red = 1h";
    QTest::newRow("Custom") << "ToolButtonCustom" << checkBox << "Custom"
                            << "Custom";
    QTest::newRow("alarm") << "ToolButtonAlert" << checkBox << "Alarm mode"
                           << "Alarm mode";
    // Closing trashes the note; its description says so.
    QTest::newRow("close") << "ToolButtonClose" << QAccessible::Button << "Close"
                           << "Trash this note";
    QTest::newRow("text") << "Memo" << QAccessible::EditableText << "Note text"
                          << "";
}

void TestAccessibleNote::noteControlsSayWhatTheirHintsSay()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    note_test::DrivenNote note;
    note->show();
    QAccessibleInterface *found = FindAccessible(note.form.get(), role, name);
    QVERIFY2(found, qPrintable(QStringLiteral("no %1 named \"%2\"").arg(control, name)));
    QCOMPARE(found->object()->objectName(), control);
    QCOMPARE(found->text(QAccessible::Description), description);
}

void TestAccessibleNote::ageSliderIsNamedByItsHint()
{
    note_test::DrivenNote note;
    note->show();
    QAccessibleInterface *slider =
        FindAccessible(note.form.get(), QAccessible::Slider, QStringLiteral("Note's age"));
    QVERIFY(slider);
    QCOMPARE(slider->object(), note.slider()->control());
}

void TestAccessibleNote::remainingTimeKeepsTheTimeAsItsName()
{
    note_test::DrivenNote note;
    note->show();
    note->Timer10msTimer();
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(note.label());
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("02:59:50"));
    QCOMPARE(label->text(QAccessible::Description), QStringLiteral("Time left"));
    note.tick(1);
    note->Timer10msTimer();
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("02:59:49"));
}

// What a screen reader's user does to pick a type: the button's action, not a mouse click.
void TestAccessibleNote::typeButtonPressedThroughItsActionChangesTheNote()
{
    note_test::DrivenNote note;
    note->show();
    QAccessibleInterface *red = FindAccessible(note.form.get(), QAccessible::CheckBox, QStringLiteral("Red"));
    QVERIFY(red);
    QAccessibleActionInterface *actions = red->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()),
             qPrintable(actions->actionNames().join(u',')));

    actions->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY(note.state().pressedType() == NoteType::Red);
    QVERIFY(red->state().checked);
    QCOMPARE(note.slider()->maximum(), 3600);
    // The click handler ran, not just the toggle: the parameters hold the red paper.
    QCOMPARE(IniFile(ParametersFile(note->NoteFileName()))
                 .ReadInteger(QStringLiteral("Parameters"), QStringLiteral("Color"), -1),
             255);
}

// The tool bar buttons take no focus, as designed; Tab leaves the text box for the slider and
// comes back.
void TestAccessibleNote::tabMovesBetweenTextAndSlider()
{
    note_test::DrivenNote note;
    note.slider()->control()->setObjectName(QStringLiteral("slider"));
    QVERIFY(ShownActive(note.form.get()));
    QCOMPARE(TabOrder(note.memo(), 2), (QStringList{"Memo", "slider", "Memo"}));
}

// The note is frameless and painted in its paper colour: the slider must still show the focus.
void TestAccessibleNote::sliderShowsItsFocus()
{
    note_test::DrivenNote note;
    QVERIFY(ShownActive(note.form.get()));
    QSlider *slider = note.slider()->control();
    note.memo()->setFocus(Qt::TabFocusReason);
    const QImage unfocused = slider->grab().toImage();
    QTest::keyClick(note.memo(), Qt::Key_Tab);
    QVERIFY(slider->hasFocus());
    QVERIFY(slider->grab().toImage() != unfocused);
}

void TestAccessibleNote::tabFollowsTheSetTimerControls()
{
    TFormTimer dialog{SetTimerTarget{}};
    QVERIFY(ShownActive(&dialog));
    QCOMPARE(TabOrder(dialog.SpinEditHour, 5), (QStringList{"SpinEditHour", "SpinEditMin", "CheckBoxMidnight",
                                                            "ButtonOk", "ButtonCancel", "SpinEditHour"}));
}

QTEST_MAIN(TestAccessibleNote)
#include "tst_accessible_note.moc"
