#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace pindra {

// How values are spelled in a settings file.

// The characters a reader drops around names and values.
bool IsIniBlank(QChar c);

// Decimal with an optional sign, or hexadecimal after "$" or after "0x"/"0X" (with at least one digit).
// Hexadecimal values of up to eight digits are 32-bit patterns, so $FFFFFFFF is -1. Anything else,
// including values out of range, is nullopt.
std::optional<int> ParseIniInteger(QStringView text);

// General format with up to 15 significant digits; only the decimal separator follows the locale,
// digits, sign and exponent stay ASCII so the text survives any locale that shares the separator.
QString FormatIniFloat(double value, const QLocale &locale);

// Reads what FormatIniFloat writes under the same locale. Text in another locale's decimal
// separator, group separators and values that are not finite are nullopt.
std::optional<double> ParseIniFloat(QStringView text, const QLocale &locale);

// Strings lose the blanks around them and one pair of matching quotes when read; quoting on write
// keeps such a value as it was. Line breaks cannot be stored in a line and are written as spaces.
QString QuoteIniString(const QString &value);
QString UnquoteIniString(QStringView stored);

} // namespace pindra
