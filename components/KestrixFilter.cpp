#include "components/KestrixFilter.h"

#include <QRegularExpression>

namespace pindra {

namespace {

// The characters Qt accepts in the pattern list of a name filter; a pattern with any other
// character would make Qt take the whole filter text for its patterns.
bool isQtPattern(const QString &pattern)
{
    static const QRegularExpression accepted(QStringLiteral("^[a-zA-Z0-9_.,*?+#\\-\\[\\]@{}/!<>$%&=^~:]+$"));
    return accepted.match(pattern).hasMatch();
}

QString qtPatterns(const QString &patterns)
{
    QStringList result;
    for (const QString &pattern : patterns.split(QLatin1Char(';'))) {
        const QString trimmed = pattern.trimmed();
        if (!isQtPattern(trimmed))
            continue;
        result.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    if (result.isEmpty())
        result.append(QStringLiteral("*"));
    result.removeDuplicates();
    return result.join(QLatin1Char(' '));
}

} // namespace

QStringList QtNameFilters(const QString &filter)
{
    QStringList filters;
    if (filter.isEmpty())
        return filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = qtPatterns(i + 1 < parts.size() ? parts.at(i + 1) : QString());
        filters.append(description.isEmpty() ? QStringLiteral("(%1)").arg(patterns)
                                             : QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return filters;
}

} // namespace pindra
