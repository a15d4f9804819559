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

// The recovery file's content: a header with the content's length and digest, then the content
// itself, so that a recovery file cut short or garbled by a crash is told from a complete one.
QByteArray EncodeRecoveryRecord(QByteArrayView content);

// The content of a complete record; nullopt for anything else.
std::optional<QByteArray> DecodeRecoveryRecord(QByteArrayView record);

// The size of a record around content of the given size.
qint64 RecoveryRecordSize(qint64 contentSize);

} // namespace pindra
