#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QtEndian>

// A recovery record as versions before the note's inode was kept wrote it: magic, content length,
// digest of the content, content. Notes killed in the middle of a save before an update leave these;
// anyone who can write into a notes folder can put one there.
inline QByteArray EarlierVersionRecord(const QByteArray &content)
{
    char length[8];
    qToLittleEndian<quint64>(quint64(content.size()), length);
    return QByteArray("Pindra recovery\n") + QByteArray(length, 8) +
           QCryptographicHash::hash(content, QCryptographicHash::Blake2b_256) + content;
}
