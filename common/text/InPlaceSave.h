#pragma once

#include <QByteArray>
#include <QString>

namespace pindra {

// Saving a file in place, so that it keeps its identity (the notes list dates a note by its file's
// birth time), without ever leaving it torn: whenever the program dies, or the power goes, a later
// read finds either the old or the new content.
//
// A save holds a lock on the file's recovery file (RecoveryRecord.h) from start to end and
//   1. writes the new content, with the file's inode, into the recovery file and syncs it,
//   2. writes the file in place (created when missing), cuts it to length and gives it a new
//      modification time (InPlaceWrite.h),
//   3. syncs the file and removes the recovery file; this runs in the background (SaveSettling.h).
// The file is changed only while its recovery file holds a complete record, and every change ends with
// a new modification time before the recovery file goes: what lets a reader tell a clean read from one
// a save went through (NoteFileReader.h). A recovery file that is complete but still there and not
// locked means that step 2 may have been cut short. A save that finds one finishes it before it starts
// its own, and so does a read (InterruptedSave.h, which says where this step refuses to write).
// The path is followed as given, a symbolic link included: the user chose the file.

// SaveInPlace's failure when something other than a regular file is at the path.
constexpr int NotRegularFileError = -1;

// Returns 0 when saved, otherwise the errno of the failure or NotRegularFileError. A failed save
// leaves the earlier content, or no file when there was none.
int SaveInPlace(const QString &path, const QByteArray &content);

} // namespace pindra
