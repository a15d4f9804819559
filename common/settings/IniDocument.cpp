/*
 * Keeps a settings file as one text and finds keys by scanning its lines. locate walks the lines
 * once and returns positions, which value reads from and setValue splices into m_text, so every
 * other line stays as it was. The name checks reject names that locate could not find again after
 * a write.
 */
#include "common/settings/IniDocument.h"

#include "common/settings/IniValueFormat.h"

#include <algorithm>

namespace pindra {

namespace {
// Returns a view into text, so it lives only as long as text does. Example: " \tColor = 5\r"
// becomes "Color = 5"; "\n" is no blank, but lines are already split on it.
QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsIniBlank(text[begin]))
        ++begin;
    while (end > begin && IsIniBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Only blanks at either end shorten a name: " Log" trims from 4 to 3 characters.
bool HasOuterBlanks(const QString &name)
{
    return TrimBlanks(name).size() != name.size();
}

bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The name of a section header line ("[name]", blanks allowed around it and the name), or nullopt.
std::optional<QStringView> SectionName(QStringView line)
{
    // Without a closing "]" the rest of the line is the name, and text after "]" is ignored, so
    // "[Options] ; x" names Options.
    const QStringView trimmed = TrimBlanks(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    QStringView inside = trimmed.sliced(1);
    const qsizetype close = inside.indexOf(QLatin1Char(']'));
    if (close >= 0)
        inside.truncate(close);
    return TrimBlanks(inside);
}

// The name is everything before the first "=", so " log =1" matches Log, and a line without "=" is
// never a key.
bool IsKeyLineFor(QStringView line, const QString &key)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals >= 0 && TrimBlanks(line.first(equals)).compare(key, Qt::CaseInsensitive) == 0;
}

// No blanks around "=", whatever spacing the replaced line had.
QString KeyLine(const QString &key, const QString &storedValue)
{
    return key + QLatin1Char('=') + storedValue;
}
} // namespace

IniDocument IniDocument::fromText(const QString &text)
{
    IniDocument document;
    document.m_text = text;
    return document;
}

// An empty text stays empty; any other text ends with a line break.
QString IniDocument::toText() const
{
    if (m_text.isEmpty() || m_text.endsWith(QLatin1Char('\n')))
        return m_text;
    return m_text + QLatin1Char('\n');
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Location location = locate(section, key);
    if (location.keyLineStart < 0)
        return std::nullopt;
    const QStringView line = QStringView(m_text).sliced(location.keyLineStart, location.keyLineLength);
    // locate returns only lines with "=", so the search always succeeds; the value runs from the
    // first "=", so "a=b=c" gives "b=c".
    return TrimBlanks(line.sliced(line.indexOf(QLatin1Char('=')) + 1)).toString();
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &storedValue)
{
    const Location location = locate(section, key);
    if (location.keyLineStart >= 0) {
        m_text.replace(location.keyLineStart, location.keyLineLength, KeyLine(key, storedValue));
    } else if (location.sectionEnd >= 0) {
        // sectionEnd is just before the line break of the section's last non-blank line, so the
        // new key follows that line and stays ahead of any blank lines.
        m_text.insert(location.sectionEnd, QLatin1Char('\n') + KeyLine(key, storedValue));
    } else {
        if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')))
            m_text += QLatin1Char('\n');
        // Searching from the second-to-last character skips the final break. Example: "a\nb\n"
        // finds the break at 1, so the last line starts at 2, has length 1, and is "b".
        const qsizetype lastLineStart = m_text.lastIndexOf(QLatin1Char('\n'), -2) + 1;
        const qsizetype lastLineLength = std::max<qsizetype>(m_text.size() - 1 - lastLineStart, 0);
        if (!TrimBlanks(QStringView(m_text).sliced(lastLineStart, lastLineLength)).isEmpty())
            m_text += QLatin1Char('\n'); // a blank line between sections
        m_text +=
            QLatin1Char('[') + section + QLatin1String("]\n") + KeyLine(key, storedValue) + QLatin1Char('\n');
    }
}

// The first matching header sets sectionEnd, and only its non-blank lines move it. Key lines are
// looked for in every matching section, and the first one found returns at once.
IniDocument::Location IniDocument::locate(const QString &section, const QString &key) const
{
    Location location;
    bool inSection = false;
    bool inFirstSection = false;
    const QStringView text(m_text);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        if (const std::optional<QStringView> name = SectionName(line)) {
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            inFirstSection = inSection && location.sectionEnd < 0;
            if (inFirstSection)
                location.sectionEnd = end;
        } else if (inSection && IsKeyLineFor(line, key)) {
            location.keyLineStart = start;
            location.keyLineLength = line.size();
            return location;
        } else if (inFirstSection && !TrimBlanks(line).isEmpty()) {
            // New keys go after the last non-blank line, before the blank lines that set the
            // section apart from the next one.
            location.sectionEnd = end;
        }
        // Step past the "\n"; a last line without one ends at the text's size.
        start = end + 1;
    }
    return location;
}

bool IsValidIniSectionName(const QString &section)
{
    return !section.isEmpty() && !HasOuterBlanks(section) && !HasLineBreak(section) &&
           !section.contains(QLatin1Char(']'));
}

// A key starting with "[" would be read back as a section header.
bool IsValidIniKeyName(const QString &key)
{
    return !key.isEmpty() && !HasOuterBlanks(key) && !HasLineBreak(key) && !key.contains(QLatin1Char('=')) &&
           !key.startsWith(QLatin1Char('['));
}

} // namespace pindra
