#include "browser/NoteSearch.h"

#include "common/text/TextFile.h"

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

bool NoteTextMatcher::MatchesFileBytes(const QByteArray &bytes) const
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Line breaks are no part of such a search text, so the file's own breaks match alike.
    const bool utf16Le = bytes.startsWith("\xFF\xFE") && bytes.size() % 2 == 0;
    if (!m_spansLines && utf16Le) {
        const QStringView text(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                               (bytes.size() - 2) / 2);
        return text.contains(m_searchText, Qt::CaseInsensitive);
    }
#endif
    return Matches(pindra::DecodeNoteText(bytes));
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
