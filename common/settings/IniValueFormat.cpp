/*
 * Spells values for settings files. Integers accept decimal or 32-bit hex patterns. Floats go
 * through the C locale without group separators, and only the decimal point is swapped for the
 * caller's locale's. Strings get quotes only when reading would otherwise change them.
 */
#include "common/settings/IniValueFormat.h"

#include <cmath>
#include <limits>

namespace pindra {

bool IsIniBlank(QChar c)
{
    // "\n" is not among these: it separates lines.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

namespace {
bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool IsQuotedPair(QStringView text)
{
    // A lone quote is no pair, and neither are mismatched quotes such as 'x".
    return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The magnitude of a digit string, or nullopt when it has no digits, a foreign character, or
// exceeds the limit.
std::optional<quint64> ParseMagnitude(QStringView digits, int base, quint64 limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = DigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // limit is at most 2^32, so the value before the check stays far below the quint64 range.
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

QLocale NumberLocale()
{
    // The C locale fixes "." and ASCII digits; rejecting group separators makes "1,5" fail instead
    // of reading as 15.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}
} // namespace

std::optional<int> ParseIniInteger(QStringView text)
{
    bool negative = false;
    // The sign applies to hex too: "-$1" is -1, while "-$FFFFFFFF" is -(-1), which is 1.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    qint64 value = 0;
    // "0x" alone has no digit and goes to the decimal branch, where "x" fails; "$" alone fails on
    // its empty digits.
    if (text.startsWith(QLatin1Char('$')) ||
        (text.size() > 2 && text.startsWith(u"0x", Qt::CaseInsensitive))) {
        const auto bits =
            ParseMagnitude(text.sliced(text.front() == QLatin1Char('$') ? 1 : 2), 16, 0xFFFFFFFFu);
        if (!bits)
            return std::nullopt;
        // Reinterpreted as a 32-bit pattern: $80000000 becomes INT_MIN.
        value = static_cast<qint32>(static_cast<quint32>(*bits));
    } else {
        // The limit INT_MAX+1 lets "-2147483648" parse; "2147483648" passes here and fails the
        // range check below.
        const auto magnitude = ParseMagnitude(text, 10, quint64(std::numeric_limits<int>::max()) + 1);
        if (!magnitude)
            return std::nullopt;
        value = static_cast<qint64>(*magnitude);
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

QString FormatIniFloat(double value, const QLocale &locale)
{
    // Example: 0.1 becomes "0.1", and "0,1" under a locale whose separator is ",".
    QString text = NumberLocale().toString(value, 'g', 15);
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

std::optional<double> ParseIniFloat(QStringView text, const QLocale &locale)
{
    const QString separator = locale.decimalPoint();
    // Under a "," locale, "1.5" would otherwise read as 1.5, though its spelling belongs to
    // another locale.
    if (separator != QLatin1String(".") && text.contains(QLatin1Char('.')))
        return std::nullopt;
    QString plain = text.toString();
    plain.replace(separator, QLatin1String("."));
    bool ok = false;
    const double value = NumberLocale().toDouble(plain, &ok);
    // Rejects "inf" and "nan".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString QuoteIniString(const QString &value)
{
    QString stored = value;
    stored.replace(QLatin1Char('\r'), QLatin1Char(' '));
    stored.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Example: " a" is stored with double quotes around it, and 'x' as well, so reading strips
    // exactly the added pair.
    const bool needsQuotes = !stored.isEmpty() && (IsIniBlank(stored.front()) || IsIniBlank(stored.back()) ||
                                                   IsQuotedPair(stored));
    return needsQuotes ? QLatin1Char('"') + stored + QLatin1Char('"') : stored;
}

QString UnquoteIniString(QStringView stored)
{
    // Only one outer pair is removed.
    return (IsQuotedPair(stored) ? stored.sliced(1, stored.size() - 2) : stored).toString();
}

} // namespace pindra
