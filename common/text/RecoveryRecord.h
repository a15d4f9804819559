#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace pindra {

// A note save first puts the new content into a recovery file next to the note, then writes the note
// in place. The recovery file is hidden and ends in ".recovery", so it never counts as a note:
// "2022.04.01 21-34-27.txt" has ".2022.04.01 21-34-27.txt.recovery" (a name too long for that
// gets a hashed one).
QString RecoveryFilePath(const QString &filePath);
// The same for a file name without its folder.
QString RecoveryFileName(const QString &fileName);

// What a complete record holds.
struct RecoveryRecord
{
    QByteArray content;
    // The inode of the note the record was written for: only that file may be given the content. None
    // when the note did not exist yet (a new note's first save), and in records of earlier versions,
    // which did not keep it.
    std::optional<quint64> inode;

    friend bool operator==(const RecoveryRecord &, const RecoveryRecord &) = default;
};

// The recovery file's content: a header with the note's inode and the content's length and digest,
// then the content itself, so that a recovery file cut short or garbled by a crash is told from a
// complete one.
QByteArray EncodeRecoveryRecord(QByteArrayView content, std::optional<quint64> inode);

// The record of a complete recovery file, also of one written by an earlier version (without the
// inode); nullopt for anything else.
std::optional<RecoveryRecord> DecodeRecoveryRecord(QByteArrayView record);

// The size of a record around content of the given size; earlier versions' records are smaller.
qint64 RecoveryRecordSize(qint64 contentSize);

} // namespace pindra
