#pragma once

#include <QAccessibleWidget>

class LinkLabel;

// How screen readers see a LinkLabel: a link named by its text, which their "Press" opens.
class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // Makes Qt build this interface for every LinkLabel; once is enough, more does no harm.
    static void Install();

private:
    LinkLabel *label() const;
};
