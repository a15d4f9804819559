#pragma once

#include <QByteArrayView>

namespace pindra {

// Writing the whole content of an open regular file in place (InPlaceSave.h), the one way every save
// and every finished interrupted save changes a note.

// Replaces the content; returns 0 or the errno of the failure. Room is claimed first, so that a full
// disk fails before a single old byte is overwritten. Afterwards the file gets a modification time
// from the fine clock: file systems keep times in coarse steps, and a reader compares the times
// before and after it read (NoteFileReader.h), which must differ whenever a save went by meanwhile,
// however quickly. A file of another owner keeps the system's own time.
int WriteContent(int fd, QByteArrayView bytes);

// The same, on the disk when it returns.
int ReplaceContent(int fd, QByteArrayView bytes);

} // namespace pindra
