#pragma once

#include "common/system/FileDescriptor.h"
#include "common/system/FileLock.h"

#include <QString>

namespace pindra {

// The last step of a save (InPlaceSave.h): the file, written in place, reaches the disk, and then its
// recovery file goes. It runs on a thread of its own, so that a key release waits for one disk sync
// instead of two. Until it is done the recovery file stays locked: readers take the new content from
// it, and the next save of the same file waits for the lock. Should the sync fail, the recovery file
// stays for a later read to finish the save. Whatever is still pending when the program ends is done
// before it exits; a program killed before then leaves a complete recovery file, which the next read
// finishes.
void SettleSaveInBackground(const QString &path, FileDescriptor file, bool created, ScopedFileLock recovery);

// Waits until every save of this process has settled.
void WaitForSavesToSettle();

// Starts the settling thread ahead of the first save. A save made by an exit handler that was
// registered after this call still settles: the thread is finished only after that handler ran.
void StartSaveSettling();

} // namespace pindra
