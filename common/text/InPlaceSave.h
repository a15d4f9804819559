#pragma once

#include "common/system/RegularFileRead.h"

#include <QByteArray>
#include <QString>

namespace pindra {

// Saving a file in place, so that it keeps its identity (the notes list dates a note by its file's
// birth time), without ever leaving it torn: whenever the program dies, or the power goes, a later
// read finds either the old or the new content.
//
// A save holds a lock on the file's recovery file (RecoveryRecord.h) from start to end and
//   1. writes the new content into the recovery file and syncs it,
//   2. writes the file in place (created when missing) and cuts it to length,
//   3. syncs the file and removes the recovery file; this runs in the background (SaveSettling.h).
// A recovery file that is complete but still there means that step 2 may have been cut short. A save
// that finds one finishes it before it starts its own, and so does a read that finds one whose writer
// is gone. A read never touches a save that is still going on: it takes the content of a complete
// recovery file as the file's, and otherwise the file as it is (not yet touched by that save).

// SaveInPlace's failure when something other than a regular file is at the path.
constexpr int NotRegularFileError = -1;

// Returns 0 when saved, otherwise the errno of the failure or NotRegularFileError. A failed save
// leaves the earlier content, or no file when there was none.
int SaveInPlace(const QString &path, const QByteArray &content);

// Reads a whole regular file of at most maxBytes (as ReadRegularFile), finishing an interrupted save
// first.
RegularFileContent ReadFinishingInterruptedSave(const QString &path, qint64 maxBytes);

} // namespace pindra
