#pragma once

#include "common/settings/IniDocument.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <optional>

namespace pindra {

// A settings file as it was at one moment, parsed once: every value read from it comes from the same
// version of the file, so a set of keys written together is read together. Readers get their default
// for anything missing or unreadable, and an unreadable file reads as an empty one.
class IniSnapshot
{
public:
    // The text of a settings file as it is stored; floats use numberLocale's decimal separator.
    static IniSnapshot FromBytes(const QByteArray &bytes, const QLocale &numberLocale = QLocale::system());
    static IniSnapshot Empty(const QLocale &numberLocale = QLocale::system());

    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;

private:
    IniSnapshot(IniDocument document, const QLocale &numberLocale);
    std::optional<QString> readValue(const QString &section, const QString &key) const;

    IniDocument m_document;
    QLocale m_numberLocale;
};

} // namespace pindra
