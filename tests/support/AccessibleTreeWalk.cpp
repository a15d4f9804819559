/*
 * Walks a window's accessibility tree depth first, giving each node a slash-joined path built from
 * object names, class names or child indices, and passes every visited node with its path to a
 * callback that can stop the walk by returning false. UnnamedInteractiveControls uses the walk to
 * list controls with an interactive role and a blank name, with their path and role name.
 * FindAccessible uses it to return the first node with a given role and exact name. Invalid or
 * invisible nodes are skipped along with everything below them.
 */
#include "tests/support/AccessibleTreeWalk.h"

#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QWidget>

namespace accessibility_test {

namespace {

// Deep enough for any window of ours; it only stops a tree that points back at itself.
constexpr int MaxDepth = 64;

QString RoleName(QAccessible::Role role)
{
    // The role's name comes from Qt's meta-enum for Role, so the report shows the enum key rather
    // than a number.
    return QString::fromLatin1(
        QAccessible::staticMetaObject.enumerator(QAccessible::staticMetaObject.indexOfEnumerator("Role"))
            .valueToKey(role));
}

// A part of the path: the object's name, its class when it has none, or the item's place among
// its parent's children when it is no object of its own (a list's rows).
QString PathPart(QAccessibleInterface *interface, int indexInParent)
{
    if (const QObject *object = interface->object()) {
        if (!object->objectName().isEmpty())
            return object->objectName();
        return QString::fromLatin1(object->metaObject()->className());
    }
    return QStringLiteral("[%1]").arg(indexInParent);
}

bool Walk(QAccessibleInterface *interface, const QString &path, int depth,
          const std::function<bool(QAccessibleInterface *, const QString &)> &visit)
{
    // Returning true here skips this node and its children but lets the walk go on with their
    // siblings.
    if (!interface || !interface->isValid() || interface->state().invisible || depth > MaxDepth)
        return true;
    // A false from visit stops the whole walk, since every level above returns false at once.
    if (!visit(interface, path))
        return false;
    const int count = interface->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *child = interface->child(i);
        if (!child)
            continue;
        // Example: a button named "ok" in a window named "Note" gets "Note/ok", and the third row
        // of a list with no object of its own gets ".../[2]".
        if (!Walk(child, path + QLatin1Char('/') + PathPart(child, i), depth + 1, visit))
            return false;
    }
    return true;
}

} // namespace

bool IsInteractiveRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Row:
    case QAccessible::Cell:
    case QAccessible::MenuItem:
    case QAccessible::HotkeyField:
        return true;
    default:
        return false;
    }
}

void WalkAccessibleTree(QWidget *window,
                        const std::function<bool(QAccessibleInterface *, const QString &)> &visit)
{
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    // The root has no parent, so 0 only matters when it has no object; a null root makes Walk
    // return at once.
    Walk(root, root ? PathPart(root, 0) : QString(), 0, visit);
}

QStringList UnnamedInteractiveControls(QWidget *window)
{
    QStringList unnamed;
    WalkAccessibleTree(window, [&](QAccessibleInterface *interface, const QString &path) {
        // The name is trimmed first, so a name of only spaces counts as missing.
        if (IsInteractiveRole(interface->role()) && interface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(QStringLiteral("%1 (%2)").arg(path, RoleName(interface->role())));
        return true;
    });
    return unnamed;
}

QAccessibleInterface *FindAccessible(QWidget *window, QAccessible::Role role, const QString &name)
{
    QAccessibleInterface *found = nullptr;
    WalkAccessibleTree(window, [&](QAccessibleInterface *interface, const QString &) {
        if (interface->role() == role && interface->text(QAccessible::Name) == name)
            found = interface;
        // Returning false once found stops the walk, so the first match in depth-first order wins.
        return found == nullptr;
    });
    return found;
}

} // namespace accessibility_test
