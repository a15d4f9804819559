/*
 * Collects typed key changes for one IniFile::Write, checking each name as it is given. Every
 * Write… wraps its value in the variant and passes it to add, which checks the section, then the
 * key, then appends. A repeated key is appended again; the later entry wins only because Write
 * applies the entries in order.
 */
#include "common/settings/IniChanges.h"

#include "common/settings/IniDocument.h"

#include <stdexcept>
#include <utility>

namespace pindra {

void IniChanges::WriteInteger(const QString &section, const QString &key, int value)
{
    add(section, key, value);
}

void IniChanges::WriteBool(const QString &section, const QString &key, bool value)
{
    // Stored as 1 or 0, which ReadBool's non-zero test reads back.
    add(section, key, value ? 1 : 0);
}

void IniChanges::WriteString(const QString &section, const QString &key, const QString &value)
{
    add(section, key, value);
}

void IniChanges::WriteFloat(const QString &section, const QString &key, double value)
{
    add(section, key, value);
}

void IniChanges::add(const QString &section, const QString &key, std::variant<int, QString, double> value)
{
    // Both checks run before the push, so a rejected name leaves the collected changes as they
    // were.
    if (!IsValidIniSectionName(section))
        throw std::invalid_argument("Settings section name cannot be stored: " + section.toStdString());
    if (!IsValidIniKeyName(key))
        throw std::invalid_argument("Settings key name cannot be stored: " + key.toStdString());
    m_changes.push_back(Change{section, key, std::move(value)});
}

} // namespace pindra
