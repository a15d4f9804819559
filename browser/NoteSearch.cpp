#include "browser/NoteSearch.h"

#include <QStringList>
#include <algorithm>

namespace {
const QString LineBreak = QStringLiteral("\r\n");
}

NoteTextMatcher::NoteTextMatcher(const QString &searchText)
    : m_searchText(searchText),
      m_spansLines(searchText.contains(QLatin1Char('\r')) || searchText.contains(QLatin1Char('\n')))
{
    if (std::all_of(searchText.begin(), searchText.end(), [](QChar c) { return c.unicode() < 0x80; }))
        m_asciiSearchText = searchText.toLatin1();
}

bool NoteTextMatcher::Matches(const QString &text) const
{
    // Without a break in the search text, the joined lines and the text itself match alike; only
    // then is the joined text worth building.
    if (!m_spansLines)
        return text.contains(m_searchText, Qt::CaseInsensitive);
    return JoinedNoteText(NoteLines(text)).contains(m_searchText, Qt::CaseInsensitive);
}

bool NoteTextMatcher::Matches(const NoteText &note) const
{
    // ASCII against ASCII: ignoring case folds A to Z alone, whether the note is decoded or not.
    if (!m_spansLines && !m_asciiSearchText.isEmpty() && note.IsAscii()) {
        const QByteArrayView bytes = note.Bytes();
        return QLatin1String(bytes.data(), bytes.size())
            .contains(QLatin1String(m_asciiSearchText), Qt::CaseInsensitive);
    }
    return Matches(note.Text());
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
