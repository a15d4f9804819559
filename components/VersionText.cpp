#include "components/VersionText.h"

namespace pindra {

namespace {

bool IsLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\x85' || c == U'\u2028' ||
           c == U'\u2029';
}

// Control characters, formatting ones (direction overrides, zero widths, a byte order mark) and
// halves of broken surrogate pairs show as nothing or as garbage, or rearrange the text around them.
bool IsHidden(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Other_Surrogate;
}

// The code point at `i`, a surrogate pair read as one; moves `i` past it.
char32_t NextCodePoint(const QString &text, qsizetype &i)
{
    const QChar first = text.at(i++);
    if (first.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(i++));
    return first.unicode(); // a broken pair's half stays a surrogate, which is hidden
}

} // namespace

QString ShownVersionText(const QString &fetched)
{
    QString shown;
    int length = 0;
    qsizetype i = 0;
    while (i < fetched.size() && length < MaxShownVersionLength) {
        const char32_t c = NextCodePoint(fetched, i);
        if (IsLineBreak(c)) {
            if (length > 0)
                break;
            continue;
        }
        if (IsHidden(c) || (length == 0 && QChar::isSpace(c)))
            continue;
        shown.append(QString::fromUcs4(&c, 1));
        ++length;
    }
    return shown.trimmed();
}

} // namespace pindra
