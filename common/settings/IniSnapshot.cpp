/*
 * Holds one parsed document and the locale for floats. Every typed read goes through readValue and
 * falls back to its default when the key is missing or its text does not parse. An empty snapshot
 * has no lines, so every read gives its default.
 */
#include "common/settings/IniSnapshot.h"

#include "common/settings/IniValueFormat.h"
#include "common/text/TextFile.h"

#include <utility>

namespace pindra {

namespace {
// Length in UTF-16 code units.
constexpr qsizetype MaxStringLength = 2047;

QString CapLength(QString text)
{
    // Example: if the unit at index 2046 is a high surrogate, keeping 2047 units would end on half
    // a pair, so 2046 are kept.
    if (text.size() > MaxStringLength) {
        // Never leave half of a surrogate pair at the end.
        text.truncate(text.at(MaxStringLength - 1).isHighSurrogate() ? MaxStringLength - 1 : MaxStringLength);
    }
    return text;
}
} // namespace

IniSnapshot::IniSnapshot(IniDocument document, const QLocale &numberLocale)
    : m_document(std::move(document)), m_numberLocale(numberLocale)
{}

IniSnapshot IniSnapshot::FromBytes(const QByteArray &bytes, const QLocale &numberLocale)
{
    return IniSnapshot(IniDocument::fromText(DecodeNoteText(bytes)), numberLocale);
}

IniSnapshot IniSnapshot::Empty(const QLocale &numberLocale)
{
    return IniSnapshot(IniDocument(), numberLocale);
}

int IniSnapshot::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = readValue(section, key);
    if (!text)
        return defaultValue;
    return ParseIniInteger(*text).value_or(defaultValue);
}

bool IniSnapshot::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any non-zero integer, such as -1 or "$FF", is true; text that does not parse gives the
    // default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniSnapshot::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return readValue(section, key).value_or(defaultValue);
}

double IniSnapshot::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    const std::optional<QString> text = readValue(section, key);
    if (!text)
        return defaultValue;
    // A float in another locale's separator reads as the default.
    return ParseIniFloat(*text, m_numberLocale).value_or(defaultValue);
}

// Every reader sees a value the way a string reader would: unquoted and capped in length.
std::optional<QString> IniSnapshot::readValue(const QString &section, const QString &key) const
{
    const std::optional<QString> stored = m_document.value(section, key);
    if (!stored)
        return std::nullopt;
    // Quotes come off before the cap, so they never count toward the length.
    return CapLength(UnquoteIniString(*stored));
}

} // namespace pindra
