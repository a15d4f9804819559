/*
 * Reads the bytes of one named section from an ELF file of either class and either byte order,
 * refusing any header or table that points outside the file. ReadElfSection checks the
 * identification bytes and picks the class. ElfSectionFinder reads the ELF header for the section
 * table layout, locates the section-name string table, then walks the section headers comparing
 * names. It returns the first match's contents when they fit within maxSize. Every read goes
 * through RegularFileReader, which bounds it by the file size taken at open.
 */
#include "common/paths/ElfSection.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
// Far above what any real program carries; bounds the work a hostile header can ask for.
constexpr quint64 maxSectionCount = 1 << 16;

// A regular file opened for reading at given offsets; every read must lie wholly inside the file.
class RegularFileReader
{
public:
    explicit RegularFileReader(const QString &fileName)
    {
        // O_NONBLOCK keeps a FIFO from blocking the open; such files are then refused as not regular.
        fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status
        {
        };
        // fileSize stays 0 unless fstat shows a regular file, so isOpen fails for directories,
        // devices and FIFOs as well as for empty files.
        if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
            fileSize = static_cast<quint64>(status.st_size);
    }
    ~RegularFileReader()
    {
        if (fd >= 0)
            ::close(fd);
    }
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    bool isOpen() const { return fd >= 0 && fileSize > 0; }

    bool fits(quint64 offset, quint64 length) const
    {
        // Written as a subtraction so that offset + length can never wrap. For example, offset 10
        // with length 2^64-5 in a 100-byte file fails here instead of wrapping to a small end.
        return offset <= fileSize && length <= fileSize - offset;
    }

    bool readAt(quint64 offset, void *buffer, quint64 length) const
    {
        if (!fits(offset, length))
            return false;
        auto *out = static_cast<char *>(buffer);
        while (length > 0) {
            // pread may return fewer bytes than asked for, so the loop carries on from where the
            // last read stopped until length reaches 0.
            const ssize_t count = ::pread(fd, out, length, static_cast<off_t>(offset));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false; // an error, or the file shrank under us
            out += count;
            offset += static_cast<quint64>(count);
            length -= static_cast<quint64>(count);
        }
        return true;
    }

private:
    int fd = -1;
    quint64 fileSize = 0;
};

// Reads the header fields of one ELF class, converting them from the file's byte order.
template <typename Ehdr, typename Shdr> class ElfSectionFinder
{
public:
    ElfSectionFinder(const RegularFileReader &file, bool swapBytes) : file(file), swapBytes(swapBytes) {}

    std::optional<QByteArray> find(const QByteArray &name, qint64 maxSize)
    {
        if (!readLayout())
            return std::nullopt;
        Shdr names;
        // The name table must have bytes in the file, meaning it is not SHT_NOBITS, and must lie
        // wholly inside the file before any name is compared.
        if (!readSectionHeader(nameTableIndex, names) || value(names.sh_type) == SHT_NOBITS ||
            !file.fits(value(names.sh_offset), value(names.sh_size)))
            return std::nullopt;
        for (quint64 index = 0; index < sectionCount; ++index) {
            Shdr section;
            if (!readSectionHeader(index, section))
                return std::nullopt;
            // The first section whose name matches is taken, even if a later section has the same
            // name.
            if (hasName(names, value(section.sh_name), name))
                return readContents(section, maxSize);
        }
        return std::nullopt;
    }

private:
    // qbswap swaps at the field's own width before the result widens to quint64. A 16-bit e_shnum
    // stored as bytes 00 01 in a big-endian file reads as 0x0100 on a little-endian host and is
    // swapped back to 1.
    template <typename T> quint64 value(T field) const { return swapBytes ? qbswap(field) : field; }

    bool readLayout()
    {
        Ehdr header;
        if (!file.readAt(0, &header, sizeof header))
            return false;
        tableOffset = value(header.e_shoff);
        entrySize = value(header.e_shentsize);
        sectionCount = value(header.e_shnum);
        nameTableIndex = value(header.e_shstrndx);
        // An entry smaller than Shdr would make each header read run into the next entry.
        if (tableOffset == 0 || entrySize < sizeof(Shdr))
            return false;
        // Files with very many sections keep the real count and name table index in section 0.
        if (sectionCount == 0 || nameTableIndex == SHN_XINDEX) {
            // Set to 1 for now so that readSectionHeader lets index 0 through.
            sectionCount = 1;
            Shdr first;
            if (!readSectionHeader(0, first))
                return false;
            // The count is taken from the header again because sectionCount was just overwritten
            // with 1.
            if (value(header.e_shnum) == 0)
                sectionCount = value(first.sh_size);
            if (nameTableIndex == SHN_XINDEX)
                nameTableIndex = value(first.sh_link);
        }
        // The cap limits the loop in find to 65536 header reads. The name table must be one of the
        // counted sections.
        return sectionCount <= maxSectionCount && nameTableIndex < sectionCount;
    }

    bool readSectionHeader(quint64 index, Shdr &section) const
    {
        if (index >= sectionCount)
            return false;
        // index < 2^16 and entrySize < 2^16, so the product cannot overflow.
        const quint64 entryOffset = index * entrySize;
        // Guards only the addition. readAt then checks that the entry ends inside the file.
        if (tableOffset > UINT64_MAX - entryOffset)
            return false;
        return file.readAt(tableOffset + entryOffset, &section, sizeof section);
    }

    bool hasName(const Shdr &names, quint64 nameOffset, const QByteArray &wanted) const
    {
        const quint64 tableSize = value(names.sh_size);
        const quint64 length = static_cast<quint64>(wanted.size()) + 1; // with its terminating NUL
        // Exactly the wanted name plus one byte is read. A stored name matches only when that last
        // byte is its terminating NUL, so looking for ".text" in ".text.unlikely" reads ".text."
        // and fails.
        if (nameOffset > tableSize || length > tableSize - nameOffset)
            return false;
        QByteArray stored(static_cast<qsizetype>(length), '\0');
        if (!file.readAt(value(names.sh_offset) + nameOffset, stored.data(), length))
            return false;
        return stored.back() == '\0' && stored.chopped(1) == wanted;
    }

    std::optional<QByteArray> readContents(const Shdr &section, qint64 maxSize) const
    {
        const quint64 size = value(section.sh_size);
        // maxSize bounds the buffer a header can make this code allocate. SHT_NOBITS sections
        // occupy no bytes in the file, so they have nothing to return.
        if (value(section.sh_type) == SHT_NOBITS || size > static_cast<quint64>(maxSize))
            return std::nullopt;
        QByteArray contents(static_cast<qsizetype>(size), '\0');
        if (!file.readAt(value(section.sh_offset), contents.data(), size))
            return std::nullopt;
        return contents;
    }

    const RegularFileReader &file;
    const bool swapBytes;
    quint64 tableOffset = 0;
    quint64 entrySize = 0;
    quint64 sectionCount = 0;
    quint64 nameTableIndex = 0;
};
} // namespace

std::optional<QByteArray> ReadElfSection(const QString &fileName, const QByteArray &sectionName,
                                         qint64 maxSize)
{
    const RegularFileReader file(fileName);
    unsigned char ident[EI_NIDENT];
    // A negative maxSize is refused before anything is read. Only the first SELFMAG bytes are
    // compared with the ELF magic.
    if (maxSize < 0 || !file.isOpen() || !file.readAt(0, ident, sizeof ident) ||
        std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;

    const unsigned char encoding = ident[EI_DATA];
    if (encoding != ELFDATA2LSB && encoding != ELFDATA2MSB)
        return std::nullopt;
    const bool fileIsBigEndian = encoding == ELFDATA2MSB;
    // Bytes are swapped only when the file's byte order differs from the host's.
    const bool swapBytes = fileIsBigEndian != (QSysInfo::ByteOrder == QSysInfo::BigEndian);

    switch (ident[EI_CLASS]) {
    case ELFCLASS64:
        return ElfSectionFinder<Elf64_Ehdr, Elf64_Shdr>(file, swapBytes).find(sectionName, maxSize);
    case ELFCLASS32:
        return ElfSectionFinder<Elf32_Ehdr, Elf32_Shdr>(file, swapBytes).find(sectionName, maxSize);
    // Any other class byte, including ELFCLASSNONE, is refused.
    default:
        return std::nullopt;
    }
}

} // namespace pindra
