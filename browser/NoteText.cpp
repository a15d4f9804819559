/*
 * Builds a note's text as one UTF-8 buffer of its lines joined with "\n", along with the line
 * count and whether every byte is ASCII, and decodes lines back out of it on demand. FromText and
 * FromLines fill the three members. Lines walks the buffer from the start with memchr, so reaching
 * a late line scans every earlier one. FirstLine is Lines(0, 1).
 */
#include "browser/NoteText.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
bool IsAsciiText(QByteArrayView utf8)
{
    return std::all_of(utf8.begin(), utf8.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}
} // namespace

NoteText NoteText::FromText(const QString &text, Utf8Arena *arena)
{
    NoteText note;
    if (text.isEmpty())
        return note;
    // A final "\n" is cut before counting, so "a\nb\n" gives the view "a\nb" and a count of 2, not
    // 3.
    const qsizetype end = text.endsWith(QLatin1Char('\n')) ? text.size() - 1 : text.size();
    const QStringView lines = QStringView(text).left(end);
    const qsizetype count = lines.count(QLatin1Char('\n')) + 1;
    // Clamped so that a count beyond int's range cannot wrap to a negative line count.
    note.m_lineCount = static_cast<int>(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    const QByteArray utf8 = lines.toUtf8();
    note.m_utf8 = arena ? arena->Add(QByteArrayView(utf8)) : SharedUtf8::Copy(utf8);
    note.m_ascii = IsAsciiText(utf8);
    return note;
}

NoteText NoteText::FromLines(const QStringList &lines)
{
    NoteText note;
    // An empty list gives 0 lines and no bytes, while a list holding one empty string gives 1 line
    // with no bytes.
    note.m_lineCount = static_cast<int>(lines.size());
    note.m_utf8 = SharedUtf8::FromString(lines.join(QLatin1Char('\n')));
    note.m_ascii = IsAsciiText(note.m_utf8.Bytes());
    return note;
}

QStringList NoteText::Lines(int first, int count) const
{
    QStringList lines;
    // A count of 0, or a first line outside the note, gives an empty list.
    if (first < 0 || first >= m_lineCount || count == 0)
        return lines;
    const int last = count < 0 ? m_lineCount : std::min(m_lineCount, first + count);
    const QByteArrayView bytes = m_utf8.Bytes();
    const char *const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (int line = 0; line < last; ++line) {
        // Once start has reached the end of the bytes, as for a trailing empty line, no search is
        // made and the line ends at size.
        const char *breakAt =
            start < size ? static_cast<const char *>(memchr(data + start, '\n', size_t(size - start)))
                         : nullptr;
        const qsizetype end = breakAt ? breakAt - data : size;
        if (line >= first)
            lines.append(QString::fromUtf8(data + start, std::max<qsizetype>(end - start, 0)));
        start = end + 1;
    }
    return lines;
}

QString NoteText::FirstLine() const
{
    const QStringList first = Lines(0, 1);
    return first.isEmpty() ? QString() : first.first();
}
