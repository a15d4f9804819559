#pragma once

#include <QString>
#include <optional>

namespace pindra {

// The lines of one settings file, looked up and changed one key at a time. Section and key names
// match without regard to case and to the blanks around them; the first match wins. Every line that
// is not the key being written (comments, unknown sections, lines that are no key) stays as it was.
class IniDocument
{
public:
    static IniDocument fromText(const QString &text); // line breaks already normalised to "\n"
    QString toText() const;

    // The value as stored, without the blanks around it; nullopt when section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Replaces the key's line, or adds the key at the end of its section, or adds the section at
    // the end of the file. The caller makes sure that names and value fit on one line.
    void setValue(const QString &section, const QString &key, const QString &storedValue);

private:
    // Positions in m_text; lines are kept as one text so that a read costs no allocation per line.
    struct Location
    {
        qsizetype keyLineStart = -1; // the key's line, when present
        qsizetype keyLineLength = 0;
        qsizetype sectionEnd = -1; // end of the last non-blank line of the first matching section
    };
    Location locate(const QString &section, const QString &key) const;

    QString m_text; // lines separated by "\n"
};

// Whether a name can be stored so that reading finds it again.
bool IsValidIniSectionName(const QString &section);
bool IsValidIniKeyName(const QString &key);

} // namespace pindra
