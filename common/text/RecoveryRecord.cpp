/*
 * Names a note's recovery file, and encodes and decodes its record. EncodeRecoveryRecord writes
 * the magic, the inode as a little-endian number (0 for none), the content length, a Blake2b-256
 * digest over the inode field and the content, and then the content. DecodeRecoveryRecord tries
 * the current layout and then the earlier one without an inode. HeaderReader walks the header
 * fields, and DecodeFields accepts a record only when its length and digest both match.
 */
#include "common/text/RecoveryRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace pindra {

namespace {
// Records of earlier versions: magic, content length, digest of the content, content.
constexpr char FirstMagic[] = "Pindra recovery\n";
// Now: magic, inode, content length, digest of the inode and the content, content.
constexpr char Magic[] = "Pindra recovery 2\n";
constexpr qsizetype NumberSize = 8;
constexpr auto DigestAlgorithm = QCryptographicHash::Blake2b_256;
constexpr qsizetype DigestSize = 32;
// 16 bytes of magic + 8 + 32 = 56.
constexpr qsizetype FirstHeaderSize = sizeof FirstMagic - 1 + NumberSize + DigestSize;
// 18 bytes of magic + 2 × 8 + 32 = 66.
constexpr qsizetype HeaderSize = sizeof Magic - 1 + 2 * NumberSize + DigestSize;
// No file has inode 0: it stands for "none" in the record.
constexpr quint64 NoInode = 0;

// Encoded names longer than this get a hashed name instead.
constexpr qsizetype MaxFileNameBytes = 255;
const QString Suffix = QStringLiteral(".recovery");

QByteArray Digest(QByteArrayView inode, QByteArrayView content)
{
    QCryptographicHash hash(DigestAlgorithm);
    hash.addData(inode);
    hash.addData(content);
    return hash.result();
}

QByteArray Number(quint64 value)
{
    char bytes[NumberSize];
    // Little-endian, so a record decodes the same whatever the host's byte order.
    qToLittleEndian<quint64>(value, bytes);
    return QByteArray(bytes, NumberSize);
}

// Reads the header's fields in turn.
class HeaderReader
{
public:
    explicit HeaderReader(QByteArrayView record) : m_record(record) {}

    bool skipMagic(QByteArrayView magic)
    {
        // The callers check that a whole header fits before they skip and take, so each slice
        // stays inside the record.
        if (!m_record.sliced(m_at).startsWith(magic))
            return false;
        m_at += magic.size();
        return true;
    }
    QByteArrayView take(qsizetype size)
    {
        const QByteArrayView field = m_record.sliced(m_at, size);
        m_at += size;
        return field;
    }
    QByteArrayView rest() const { return m_record.sliced(m_at); }

private:
    QByteArrayView m_record;
    qsizetype m_at = 0;
};

std::optional<RecoveryRecord> DecodeFields(HeaderReader fields, QByteArrayView inode)
{
    const QByteArrayView length = fields.take(NumberSize);
    const QByteArrayView digest = fields.take(DigestSize);
    const QByteArrayView content = fields.rest();
    // The stored length must equal the bytes that follow. A record cut short, or one with trailing
    // bytes, is refused.
    if (qFromLittleEndian<quint64>(length.data()) != static_cast<quint64>(content.size()))
        return std::nullopt;
    // The digest covers the inode field too, so a changed inode fails as well. In an earlier
    // record the inode is empty and the digest covers the content alone.
    if (digest != QByteArrayView(Digest(inode, content)))
        return std::nullopt;
    RecoveryRecord record;
    record.content = content.toByteArray();
    // A stored 0 and an earlier record both leave inode unset.
    if (!inode.isEmpty() && qFromLittleEndian<quint64>(inode.data()) != NoInode)
        record.inode = qFromLittleEndian<quint64>(inode.data());
    return record;
}
} // namespace

QString RecoveryFileName(const QString &fileName)
{
    QString name = QLatin1Char('.') + fileName + Suffix;
    // Example: a name that is too long becomes '.' + 40 hex digits of its SHA-1 + ".recovery", 50
    // characters in all.
    if (QFile::encodeName(name).size() > MaxFileNameBytes) {
        const QByteArray hash =
            QCryptographicHash::hash(QFile::encodeName(fileName), QCryptographicHash::Sha1).toHex();
        name = QLatin1Char('.') + QString::fromLatin1(hash) + Suffix;
    }
    return name;
}

QString RecoveryFilePath(const QString &filePath)
{
    const QFileInfo info(filePath);
    return info.path() + QLatin1Char('/') + RecoveryFileName(info.fileName());
}

QByteArray EncodeRecoveryRecord(QByteArrayView content, std::optional<quint64> inode)
{
    const QByteArray inodeField = Number(inode.value_or(NoInode));
    QByteArray record;
    record.reserve(HeaderSize + content.size());
    record.append(Magic, sizeof Magic - 1);
    record.append(inodeField);
    record.append(Number(static_cast<quint64>(content.size())));
    record.append(Digest(inodeField, content));
    record.append(content);
    return record;
}

std::optional<RecoveryRecord> DecodeRecoveryRecord(QByteArrayView record)
{
    HeaderReader fields(record);
    // The current magic is tried first. The earlier one has a newline where the current one has a
    // space, so neither matches the other's records.
    if (record.size() >= HeaderSize && fields.skipMagic(QByteArrayView(Magic, sizeof Magic - 1))) {
        const QByteArrayView inode = fields.take(NumberSize);
        return DecodeFields(fields, inode);
    }
    if (record.size() >= FirstHeaderSize &&
        fields.skipMagic(QByteArrayView(FirstMagic, sizeof FirstMagic - 1)))
        return DecodeFields(fields, {});
    return std::nullopt;
}

qint64 RecoveryRecordSize(qint64 contentSize)
{
    // The current header is the larger one, so this size also covers earlier records of the same
    // content.
    return HeaderSize + contentSize;
}

} // namespace pindra
