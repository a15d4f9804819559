#pragma once

#include <QString>
#include <variant>
#include <vector>

namespace pindra {

// Keys that belong together, collected for IniFile::Write, which stores all of them in one replace of
// the file or none of them. Each Write… throws std::invalid_argument at once for a section or key
// name that cannot be stored (empty, with line breaks or blanks around it, a section with "]", a key
// with "="). The keys are written in the order given; a key given twice keeps its last value.
class IniChanges
{
public:
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteFloat(const QString &section, const QString &key, double value);

    struct Change
    {
        QString section;
        QString key;
        std::variant<int, QString, double> value; // spelled out by the file, whose locale floats follow
    };
    const std::vector<Change> &changes() const { return m_changes; }
    bool isEmpty() const { return m_changes.empty(); }

private:
    void add(const QString &section, const QString &key, std::variant<int, QString, double> value);

    std::vector<Change> m_changes;
};

} // namespace pindra
