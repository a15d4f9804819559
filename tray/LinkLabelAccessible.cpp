/*
 * Gives each LinkLabel an accessibility interface in the Link role, named by its text when no name
 * is set, whose press activates the label; Install registers the factory.
 */
#include "tray/LinkLabelAccessible.h"

#include "tray/LinkLabel.h"

namespace {
QAccessibleInterface *LinkLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkLabel"))
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    // Returning nullptr leaves every other class to Qt's other factories.
    return nullptr;
}
} // namespace

LinkLabelAccessible::LinkLabelAccessible(LinkLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}

LinkLabel *LinkLabelAccessible::label() const
{
    return static_cast<LinkLabel *>(widget());
}

QString LinkLabelAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    // Only the name falls back to the text, and only when no accessible name was set.
    if (t == QAccessible::Name && text.isEmpty())
        text = label()->text();
    return text;
}

QStringList LinkLabelAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void LinkLabelAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        label()->activate();
    else
        QAccessibleWidget::doAction(actionName);
}

void LinkLabelAccessible::Install()
{
    // The static's initializer runs once per process, so repeated calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(LinkLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
