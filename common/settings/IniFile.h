#pragma once

#include "common/settings/DayCount.h"
#include "common/settings/IniChanges.h"
#include "common/settings/IniSnapshot.h"

#include <QLocale>
#include <QString>
#include <stdexcept>

namespace pindra {

// A write to a settings file that the system refused.
class IniWriteError : public std::runtime_error
{
public:
    // what() is "Unable to write to <full path>", followed by ": <reason>" when one is known.
    explicit IniWriteError(const QString &path, const QString &reason = QString());
    QString path() const { return m_path; }

private:
    QString m_path;
};

// A settings file in the private-profile style, opened for one burst of accesses. Nothing is cached:
// every read looks at the file as it is now, and every write reaches the disk before it returns.
// Writes lock out other writers and replace the file as a whole, so concurrent writers of different
// keys keep each other's keys and a reader never sees half a file; a write that cannot get the lock
// within two seconds fails. Readers get their default for anything missing or unreadable; a file
// larger than a few MiB counts as unreadable, and is never replaced.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    // Floats use the decimal separator of numberLocale instead of the user's.
    IniFile(const QString &fileName, const QLocale &numberLocale);

    QString FileName() const { return m_fileName; }

    // One look at the file, for reading a set of keys that belong together.
    IniSnapshot Read() const;
    // Stores all the changes with one lock, one read and one atomic replace of the file, so that a
    // reader sees all of them or none. Throws IniWriteError when the system refuses; then nothing
    // of them is written.
    void Write(const IniChanges &changes);

    // Single keys; each read is a look at the file of its own, each write a Write of its own.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;

    // Each throws IniWriteError when the system refuses the write, and std::invalid_argument for a
    // section or key name that cannot be stored (empty, with line breaks or blanks around it, a
    // section with "]", a key with "=").
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteFloat(const QString &section, const QString &key, double value);

private:
    QString m_fileName;
    QLocale m_numberLocale;
};

} // namespace pindra
