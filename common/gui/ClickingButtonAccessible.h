#pragma once

#include <QAccessibleWidget>
#include <QToolButton>

class QAbstractButton;

namespace pindra {

// Screen readers operate a button through its accessible actions. Qt's own "Toggle" on a
// checkable button only flips its state: no click, so a handler bound to the click never runs
// and the window no longer matches its button. This interface's "Press" and "Toggle" both click
// the button, as the mouse does.
class ClickingButtonAccessible : public QAccessibleWidget
{
public:
    explicit ClickingButtonAccessible(QAbstractButton *button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QAbstractButton *button() const;
};

// A tool button that screen readers click, through ClickingButtonAccessible. Qt picks an
// interface by the most derived class name, so the class of its own is what selects ours.
class ClickingToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ClickingToolButton(QWidget *parent = nullptr);
};

} // namespace pindra
