#pragma once

#include "common/system/FolderFiles.h"
#include "common/text/RecoveryRecord.h"

#include <QString>
#include <optional>

namespace pindra {

// Finishing a save whose writer is gone (InPlaceSave.h): the complete record in the note's recovery
// file goes into the note. Nobody asks for this step, and the recovery file is no proof of anything:
// anyone who can write into the folder can put one there. So it writes only into a file that a save
// of the note can have been for: a regular file that is no symbolic link and has no second name (hard
// link), in the folder that holds the recovery file, owned by the user as the recovery file is, and,
// when the record names one, the very file it was written for (its inode). The file is opened without
// following links and checked through its descriptor, not its name. For anything else both files stay
// as they are and readers take the note as it is. A record without an inode (a new note's first save,
// or a record of an earlier version) is finished on the other checks alone: they already keep the
// write inside the folder.
//
// Saving is another matter: a note opened by its path, a link included, is saved there, as any editor
// does (InPlaceSave.h); only this step refuses links.

enum class FinishOutcome {
    Finished, // the note holds the record's content, on the disk
    NoNote,   // nothing has the note's name (never made, or deleted since)
    Refused,  // not a file this step may write
    Failed,   // a file it may write, but the write failed (a read-only file, a full disk)
};

struct FinishResult
{
    FinishOutcome outcome = FinishOutcome::Refused;
    int errorCode = 0; // errno behind Failed
};

// Puts the record, read from the recovery file open at recoveryFd, into the note noteName of folder.
FinishResult FinishInterruptedSave(const FolderFiles &folder, const QString &noteName, int recoveryFd,
                                   const RecoveryRecord &record);

// Whether FinishInterruptedSave would write into the note; what a reader asks before it removes a
// record cut short, which is as much the note's as a complete one.
bool MayFinishInterruptedSave(const FolderFiles &folder, const QString &noteName, int recoveryFd);

// Whether a dead writer's recovery file may go because nothing has the note's name: the note was never
// made, or has been deleted since. A dangling link keeps it.
bool MayRemoveRecordOfMissingNote(const FolderFiles &folder, const QString &noteName, int recoveryFd);

// Records hold at most this much: far beyond any note.
constexpr qint64 MaxRecordedBytes = 256LL * 1024 * 1024;

// The complete record in an open recovery file, read from its start; nullopt for anything else.
std::optional<RecoveryRecord> RecordIn(int recoveryFd);

} // namespace pindra
