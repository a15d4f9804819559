#pragma once

#include "common/settings/ColorRef.h"
#include "common/system/FolderFiles.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reading the parameters file of a note for the notes list; its text goes through NoteFileReader
// (common/text/NoteFileReader.h), as the note program's does.

// The colour of a note in the folder that files reads from, by its text file's name, from its
// parameters file (section "Parameters", key "Color"); the default yellow when the file, the key
// or a number is missing.
pindra::ColorRef ReadNoteColor(const pindra::FolderFiles &files, const QString &textFileName);
// The colour in a parameters file's bytes.
pindra::ColorRef NoteColorFromParams(const QByteArray &bytes);

// The notes list leaves out note text files larger than this.
constexpr qint64 MaxNoteFileBytes = 16LL * 1024 * 1024;
