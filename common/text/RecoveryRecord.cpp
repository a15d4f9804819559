#include "common/text/RecoveryRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace pindra {

namespace {
constexpr char Magic[] = "Pindra recovery\n";
constexpr qsizetype MagicSize = sizeof Magic - 1;
constexpr qsizetype LengthSize = 8;
constexpr auto DigestAlgorithm = QCryptographicHash::Blake2b_256;
constexpr qsizetype DigestSize = 32;
constexpr qsizetype HeaderSize = MagicSize + LengthSize + DigestSize;

constexpr qsizetype MaxFileNameBytes = 255;
const QString Suffix = QStringLiteral(".recovery");

QByteArray Digest(QByteArrayView content)
{
    return QCryptographicHash::hash(content, DigestAlgorithm);
}
} // namespace

QString RecoveryFilePath(const QString &filePath)
{
    const QFileInfo info(filePath);
    QString name = QLatin1Char('.') + info.fileName() + Suffix;
    if (QFile::encodeName(name).size() > MaxFileNameBytes) {
        const QByteArray hash =
            QCryptographicHash::hash(QFile::encodeName(info.fileName()), QCryptographicHash::Sha1).toHex();
        name = QLatin1Char('.') + QString::fromLatin1(hash) + Suffix;
    }
    return info.path() + QLatin1Char('/') + name;
}

QByteArray EncodeRecoveryRecord(QByteArrayView content)
{
    QByteArray record;
    record.reserve(HeaderSize + content.size());
    record.append(Magic, MagicSize);
    char length[LengthSize];
    qToLittleEndian<quint64>(static_cast<quint64>(content.size()), length);
    record.append(length, LengthSize);
    record.append(Digest(content));
    record.append(content);
    return record;
}

std::optional<QByteArray> DecodeRecoveryRecord(QByteArrayView record)
{
    if (record.size() < HeaderSize || record.first(MagicSize) != QByteArrayView(Magic, MagicSize))
        return std::nullopt;
    const quint64 length = qFromLittleEndian<quint64>(record.data() + MagicSize);
    const QByteArrayView content = record.sliced(HeaderSize);
    if (length != static_cast<quint64>(content.size()))
        return std::nullopt;
    if (record.sliced(MagicSize + LengthSize, DigestSize) != QByteArrayView(Digest(content)))
        return std::nullopt;
    return content.toByteArray();
}

qint64 RecoveryRecordSize(qint64 contentSize)
{
    return HeaderSize + contentSize;
}

} // namespace pindra
