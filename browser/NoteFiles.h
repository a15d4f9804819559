#pragma once

#include "common/settings/ColorRef.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reading the two files of a note for the notes list.

// A note file's bytes; nullopt when it is not a readable regular file of at most MaxNoteFileBytes
// (pipes and devices are refused unread).
std::optional<QByteArray> ReadNoteBytes(const QString &path);

// The parameters file that goes with a note text file: the same path with ".npm".
QString NoteParamsFileName(const QString &textFileName);

// The note's colour from its parameters file; the default yellow when it is missing or unreadable.
pindra::ColorRef ReadNoteColor(const QString &textFileName);

constexpr qint64 MaxNoteFileBytes = 16LL * 1024 * 1024;
