#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

// A minimal ELF file with a null section, the section-name table and a "pindra_version" section.
// The optional fields overwrite what the builder would write, to damage the file on purpose.
struct ElfFixture
{
    bool is64 = true;
    bool bigEndian = false;
    bool extendedNumbering = false; // section count and name table index kept in section 0
    QByteArray versionSection;

    std::optional<quint64> sectionTableOffset;
    std::optional<quint64> nameTableIndex;
    std::optional<quint64> versionOffset;
    std::optional<quint64> versionSize;
    std::optional<quint64> versionNameOffset;
    std::optional<quint32> versionType;
};

QByteArray BuildElf(const ElfFixture &fixture);

// The contents of a version section: magic, block name, key/value pairs and the closing empty key.
QByteArray VersionSection(const QByteArray &block, const QList<QPair<QByteArray, QByteArray>> &strings);
