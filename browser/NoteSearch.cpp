#include "browser/NoteSearch.h"

#include <QStringList>

namespace {
const QString LineBreak = QStringLiteral("\r\n");
}

NoteTextMatcher::NoteTextMatcher(const QString &searchText)
    : m_searchText(searchText),
      m_spansLines(searchText.contains(QLatin1Char('\r')) || searchText.contains(QLatin1Char('\n')))
{}

bool NoteTextMatcher::Matches(const QString &text) const
{
    // Without a break in the search text, the joined lines and the text itself match alike; only
    // then is the joined text worth building.
    if (!m_spansLines)
        return text.contains(m_searchText, Qt::CaseInsensitive);
    return JoinedNoteText(NoteLines(text)).contains(m_searchText, Qt::CaseInsensitive);
}

QStringList NoteLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QString JoinedNoteText(const QStringList &lines)
{
    return lines.join(LineBreak);
}
