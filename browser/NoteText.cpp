#include "browser/NoteText.h"

#include <cstring>
#include <limits>

NoteText NoteText::FromText(const QString &text)
{
    NoteText note;
    if (text.isEmpty())
        return note;
    const qsizetype end = text.endsWith(QLatin1Char('\n')) ? text.size() - 1 : text.size();
    const QStringView lines = QStringView(text).left(end);
    const qsizetype count = lines.count(QLatin1Char('\n')) + 1;
    note.m_lineCount = static_cast<int>(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    note.m_utf8 = lines.toUtf8();
    // The conversion leaves room for three bytes per character; a list of 100,000 notes keeps them all.
    note.m_utf8.squeeze();
    return note;
}

NoteText NoteText::FromLines(const QStringList &lines)
{
    NoteText note;
    note.m_lineCount = static_cast<int>(lines.size());
    note.m_utf8 = lines.join(QLatin1Char('\n')).toUtf8();
    note.m_utf8.squeeze();
    return note;
}

QStringList NoteText::Lines(int first, int count) const
{
    QStringList lines;
    if (first < 0 || first >= m_lineCount || count == 0)
        return lines;
    const int last = count < 0 ? m_lineCount : std::min(m_lineCount, first + count);
    const char *const data = m_utf8.constData();
    const qsizetype size = m_utf8.size();
    qsizetype start = 0;
    for (int line = 0; line < last; ++line) {
        const char *breakAt = static_cast<const char *>(memchr(data + start, '\n', size_t(size - start)));
        const qsizetype end = breakAt ? breakAt - data : size;
        if (line >= first)
            lines.append(QString::fromUtf8(data + start, end - start));
        start = end + 1;
    }
    return lines;
}

QString NoteText::FirstLine() const
{
    const QStringList first = Lines(0, 1);
    return first.isEmpty() ? QString() : first.first();
}
