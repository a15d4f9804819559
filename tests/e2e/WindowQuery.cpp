/*
 * Renders a WindowQuery as readable text for error messages, naming only the criteria that are
 * set.
 */
#include "tests/e2e/WindowQuery.h"

#include <QStringList>

namespace e2e {

QString WindowQuery::describe() const
{
    QStringList parts;
    if (pid > 0)
        parts << QStringLiteral("pid %1").arg(pid);
    if (!name.isEmpty())
        parts << QStringLiteral("name /%1/").arg(name);
    if (!className.isEmpty())
        parts << QStringLiteral("class /%1/").arg(className);
    // A query with no criterion set, such as a default one, reads "any window".
    return parts.isEmpty() ? QStringLiteral("any window") : parts.join(QStringLiteral(", "));
}

} // namespace e2e
