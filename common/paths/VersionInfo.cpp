#include "common/paths/VersionInfo.h"

#include "common/paths/ElfSection.h"

#include <QByteArrayView>
#include <optional>

namespace pindra {

namespace {
// Written at build time into every program (cmake/versioninfo.cpp.in): the magic, the block name,
// then NUL-terminated key/value pairs up to an empty key.
const QByteArray versionSectionName = QByteArrayLiteral("pindra_version");
constexpr QByteArrayView versionMagic = "PNDRVI1";
constexpr QByteArrayView usEnglishBlock = "040904E4"; // US English, code page 1252
constexpr qint64 maxVersionSectionSize = 64 * 1024;

// Walks the NUL-terminated strings of the section; text after the last NUL is not a string.
class VersionStringReader
{
public:
    explicit VersionStringReader(QByteArrayView data) : data(data) {}

    std::optional<QByteArrayView> next()
    {
        const qsizetype end = data.indexOf('\0', position);
        if (end < 0)
            return std::nullopt;
        const QByteArrayView text = data.sliced(position, end - position);
        position = end + 1;
        return text;
    }

private:
    QByteArrayView data;
    qsizetype position = 0;
};

std::optional<QString> FindVersionString(QByteArrayView section, QByteArrayView key)
{
    VersionStringReader reader(section);
    if (reader.next() != versionMagic || reader.next() != usEnglishBlock)
        return std::nullopt;
    while (const auto storedKey = reader.next()) {
        const auto storedValue = reader.next();
        if (storedKey->isEmpty() || !storedValue)
            break;
        if (*storedKey == key)
            return QString::fromUtf8(*storedValue);
    }
    return std::nullopt;
}

QString ReadVersionString(const QString &fileName, QByteArrayView key, const QString &fallback)
{
    const auto section = ReadElfSection(fileName, versionSectionName, maxVersionSectionSize);
    if (!section)
        return fallback;
    return FindVersionString(*section, key).value_or(fallback);
}
} // namespace

QString GetFileVersion(const QString &fileName)
{
    return ReadVersionString(fileName, "FileVersion", QStringLiteral("Unknown version"));
}

QString GetFileDescription(const QString &fileName)
{
    return ReadVersionString(fileName, "FileDescription", QString());
}

QString GetCompanyName(const QString &fileName)
{
    const QString company = ReadVersionString(fileName, "CompanyName", QString());
    return company.trimmed().isEmpty() ? QString() : company;
}

} // namespace pindra
