#pragma once

// Walks a window the way a screen reader or an accessibility test tool sees it: through Qt's
// accessible interfaces, which the desktop's accessibility bus serves as they are.
//
//     VERIFY_EVERY_CONTROL_NAMED(window); // in a Qt Test function, window shown
#include <QAccessible>
#include <QString>
#include <QStringList>
#include <functional>

class QAccessibleInterface;
class QWidget;

namespace accessibility_test {

// Roles of the objects a user operates: buttons, fields, sliders, lists and their rows and the
// like.
bool IsInteractiveRole(QAccessible::Role role);

// Every visible interactive object under window (itself included) whose name is empty, one line
// each: the object names from the window down ("FormNote/ToolBarTypes/ToolButtonRed"), a row's
// number for the items of a list, and the role.
QStringList UnnamedInteractiveControls(QWidget *window);

// The first visible object under window, in walking order, with that role and name; or null.
QAccessibleInterface *FindAccessible(QWidget *window, QAccessible::Role role, const QString &name);

// Calls visit for every visible object under window, with its path as above; stops when visit
// returns false.
void WalkAccessibleTree(QWidget *window,
                        const std::function<bool(QAccessibleInterface *, const QString &path)> &visit);

} // namespace accessibility_test

// Fails the running Qt Test function, naming every offending control, when window has an
// interactive control without a name.
#define VERIFY_EVERY_CONTROL_NAMED(window)                                                                   \
    do {                                                                                                     \
        const QStringList unnamed_ = accessibility_test::UnnamedInteractiveControls(window);                 \
        QVERIFY2(unnamed_.isEmpty(),                                                                         \
                 qPrintable(QStringLiteral("Controls without a name:\n") + unnamed_.join(u'\n')));           \
    } while (false)
