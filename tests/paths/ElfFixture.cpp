/*
 * Builds small ELF images in memory for the path tests. Each image holds an ELF header, the
 * section-name string table, the version section bytes, zero padding to an 8-byte boundary, and
 * then three section headers: null, name table and version. Build is templated over the 32- or
 * 64-bit record types and writes each field in the requested byte order. The fixture's optional
 * fields replace computed values so tests can make damaged files, and VersionSection makes the
 * bytes placed inside the version section.
 */
#include "ElfFixture.h"

#include <QtEndian>
#include <cstring>
#include <elf.h>

namespace {
// Narrows the value to the field's type first, so a too-large override is truncated to the field
// width, then converts it to the chosen byte order.
template <typename T> T Encode(quint64 value, bool bigEndian)
{
    const auto narrowed = static_cast<T>(value);
    return bigEndian ? qToBigEndian(narrowed) : qToLittleEndian(narrowed);
}

// Appends the raw bytes of a record whose fields Encode has already put in file byte order.
template <typename T> void Append(QByteArray &out, const T &record)
{
    out.append(reinterpret_cast<const char *>(&record), sizeof record);
}

template <typename Ehdr, typename Shdr> QByteArray Build(const ElfFixture &fixture, unsigned char elfClass)
{
    const bool big = fixture.bigEndian;
    // The table starts with an empty name at offset 0, so ".shstrtab" sits at offset 1 and
    // "pindra_version" at 11 (1 + 9 characters + terminator). These match the default sh_name
    // values set below.
    const QByteArray names = QByteArrayLiteral("\0.shstrtab\0pindra_version\0");
    const quint64 namesOffset = sizeof(Ehdr);
    const quint64 versionOffset = namesOffset + names.size();
    quint64 tableOffset = versionOffset + fixture.versionSection.size();
    // Rounds up to a multiple of 8: for example, 95 becomes 96 and 96 stays 96.
    tableOffset = (tableOffset + 7) & ~quint64(7);

    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = big ? ELFDATA2MSB : ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = Encode<decltype(header.e_type)>(ET_EXEC, big);
    header.e_machine = Encode<decltype(header.e_machine)>(EM_NONE, big);
    header.e_version = Encode<decltype(header.e_version)>(EV_CURRENT, big);
    header.e_ehsize = Encode<decltype(header.e_ehsize)>(sizeof(Ehdr), big);
    header.e_shoff = Encode<decltype(header.e_shoff)>(fixture.sectionTableOffset.value_or(tableOffset), big);
    header.e_shentsize = Encode<decltype(header.e_shentsize)>(sizeof(Shdr), big);
    const quint64 nameTableIndex = fixture.nameTableIndex.value_or(1);
    // With extended numbering, e_shnum is 0 and e_shstrndx is SHN_XINDEX, and the real count 3 and
    // the name table index move into the null section's sh_size and sh_link.
    header.e_shnum = Encode<decltype(header.e_shnum)>(fixture.extendedNumbering ? 0 : 3, big);
    header.e_shstrndx =
        Encode<decltype(header.e_shstrndx)>(fixture.extendedNumbering ? SHN_XINDEX : nameTableIndex, big);

    Shdr nullSection{};
    if (fixture.extendedNumbering) {
        nullSection.sh_size = Encode<decltype(nullSection.sh_size)>(3, big);
        nullSection.sh_link = Encode<decltype(nullSection.sh_link)>(nameTableIndex, big);
    }
    Shdr nameTable{};
    nameTable.sh_name = Encode<decltype(nameTable.sh_name)>(1, big);
    nameTable.sh_type = Encode<decltype(nameTable.sh_type)>(SHT_STRTAB, big);
    nameTable.sh_offset = Encode<decltype(nameTable.sh_offset)>(namesOffset, big);
    nameTable.sh_size = Encode<decltype(nameTable.sh_size)>(names.size(), big);
    Shdr version{};
    version.sh_name = Encode<decltype(version.sh_name)>(fixture.versionNameOffset.value_or(11), big);
    version.sh_type = Encode<decltype(version.sh_type)>(fixture.versionType.value_or(SHT_PROGBITS), big);
    version.sh_offset =
        Encode<decltype(version.sh_offset)>(fixture.versionOffset.value_or(versionOffset), big);
    version.sh_size =
        Encode<decltype(version.sh_size)>(fixture.versionSize.value_or(fixture.versionSection.size()), big);

    QByteArray out;
    Append(out, header);
    out.append(names);
    out.append(fixture.versionSection);
    // The zero padding runs from the end of the version bytes to the computed table offset. An
    // overridden sectionTableOffset changes only the header field, not where the table is actually
    // written.
    out.append(QByteArray(static_cast<qsizetype>(tableOffset) - out.size(), '\0'));
    Append(out, nullSection);
    Append(out, nameTable);
    Append(out, version);
    return out;
}
} // namespace

QByteArray BuildElf(const ElfFixture &fixture)
{
    return fixture.is64 ? Build<Elf64_Ehdr, Elf64_Shdr>(fixture, ELFCLASS64)
                        : Build<Elf32_Ehdr, Elf32_Shdr>(fixture, ELFCLASS32);
}

// The result is the magic "PNDRVI1" and a NUL, the block name and a NUL, each key and value with
// its own NUL, and one final NUL standing for the empty closing key.
QByteArray VersionSection(const QByteArray &block, const QList<QPair<QByteArray, QByteArray>> &strings)
{
    QByteArray out = QByteArrayLiteral("PNDRVI1") + '\0' + block + '\0';
    for (const auto &[key, value] : strings)
        out += key + '\0' + value + '\0';
    return out + '\0';
}
