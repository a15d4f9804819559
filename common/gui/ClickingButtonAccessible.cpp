/*
 * Gives ClickingToolButton an accessible interface. Its constructor installs a factory once per
 * process, and the factory answers only for that exact class name. The interface takes role and
 * checked state from the button and uses the button's text without ampersands as a fallback name.
 * Both the press and toggle actions call click().
 */
#include "common/gui/ClickingButtonAccessible.h"

#include <QAbstractButton>

namespace pindra {

namespace {

QAccessibleInterface *ClickingButtonFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(ClickingToolButton::staticMetaObject.className()))
        return new ClickingButtonAccessible(static_cast<ClickingToolButton *>(object));
    return nullptr;
}

} // namespace

ClickingButtonAccessible::ClickingButtonAccessible(QAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

QAbstractButton *ClickingButtonAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::Role ClickingButtonAccessible::role() const
{
    return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
}

QAccessible::State ClickingButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = button()->isCheckable();
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

QString ClickingButtonAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // Ampersands mark mnemonics, so "&Send" is read as "Send".
    if (t == QAccessible::Name && text.isEmpty())
        text = button()->text().remove(QLatin1Char('&'));
    return text;
}

QStringList ClickingButtonAccessible::actionNames() const
{
    // A disabled button lists no click action, only the base ones.
    if (!button()->isEnabled())
        return QAccessibleWidget::actionNames();
    // Only one of press or toggle is listed, chosen by checkability, yet doAction accepts either.
    const QString click = button()->isCheckable() ? toggleAction() : pressAction();
    return QStringList{click} + QAccessibleWidget::actionNames();
}

void ClickingButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        button()->click(); // does nothing while the button is disabled
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

ClickingToolButton::ClickingToolButton(QWidget *parent) : QToolButton(parent)
{
    // A function-local static runs this lambda only on the first construction.
    static const bool installed = [] {
        QAccessible::installFactory(ClickingButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pindra
