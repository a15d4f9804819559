/*
 * Decides whether a dead writer's recovery record may go into a note, and writes it there.
 * OpenNoteToFinish makes every check for both FinishInterruptedSave (Access::Write) and
 * MayFinishInterruptedSave (Access::Look). It looks at the folder entry first, then opens the note
 * without following links, and compares the open descriptor's state with that entry, with the
 * recovery file and with the record's inode. Only a Finished verdict carries a descriptor open for
 * writing, and ReplaceContent puts the record there and syncs it. RecordIn reads and decodes a
 * recovery file for the callers.
 */
#include "common/text/InterruptedSave.h"

#include "common/system/FileState.h"
#include "common/system/RegularFileRead.h"
#include "common/text/InPlaceWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pindra {

namespace {
bool IsOwnedByUser(const FileState &state)
{
    return state.owner == ::geteuid();
}

// The recovery file is the one the folder holds under the note's recovery file name.
bool IsRecoveryFileOf(const FolderFiles &folder, const QString &noteName, const FileState &recovery)
{
    const std::optional<FileState> entry = folder.entryState(RecoveryFileName(noteName));
    return entry && entry->isSameFile(recovery);
}

// The note must have no second name. It must be on the recovery file's device, so that the inode
// compared below belongs to the same file system. With no inode in the record, the inode test
// passes.
bool MayTakeRecord(const FileState &note, const FileState &recovery, std::optional<quint64> inode)
{
    return note.isRegular() && note.links == 1 && IsOwnedByUser(note) && IsOwnedByUser(recovery) &&
           note.device == recovery.device && (!inode || *inode == note.inode);
}

struct NoteToFinish
{
    FinishResult verdict;
    FileDescriptor file; // open for writing when the verdict is Finished (so far: may be finished)
};

enum class Access { Look, Write };

NoteToFinish OpenNoteToFinish(const FolderFiles &folder, const QString &noteName, int recoveryFd,
                              std::optional<quint64> inode, Access access)
{
    NoteToFinish note;
    // Looked at before it is opened: a link, a folder, a pipe or a device is never opened for writing.
    const std::optional<FileState> entry = folder.entryState(noteName);
    if (!entry) {
        // entryState reports through errno: ENOENT means nothing has the name, and any other
        // failure is Refused.
        note.verdict.outcome = errno == ENOENT ? FinishOutcome::NoNote : FinishOutcome::Refused;
        return note;
    }
    // A link, folder, pipe or device keeps the default Refused verdict with no descriptor.
    if (!entry->isRegular())
        return note;
    if (access == Access::Write)
        note.file = folder.open(noteName, O_RDWR | O_NOFOLLOW);
    // Look never opens for writing, so it records no error. Under Write, a failed write open keeps
    // its errno for a Failed verdict, and the read-only open below still lets the checks run.
    const int openError = note.file.isValid() || access == Access::Look ? 0 : errno;
    if (!note.file.isValid()) // looked at all the same, to tell a read-only note from one of no concern
        note.file = folder.open(noteName, O_RDONLY | O_NOFOLLOW);
    const std::optional<FileState> state =
        note.file.isValid() ? FileStateOf(note.file.get()) : std::optional<FileState>();
    const std::optional<FileState> recovery = FileStateOf(recoveryFd);
    // isSameFile(*entry) holds the opened file to the one looked at, so a file put under the name
    // between the look and the open is refused.
    if (!state || !recovery || !state->isSameFile(*entry) || !MayTakeRecord(*state, *recovery, inode) ||
        !IsRecoveryFileOf(folder, noteName, *recovery)) {
        note.file.reset();
        return note;
    }
    // A read-only note that passes every check gives Failed with the write open's errno, and its
    // descriptor is open only for reading.
    note.verdict =
        openError ? FinishResult{FinishOutcome::Failed, openError} : FinishResult{FinishOutcome::Finished};
    return note;
}
} // namespace

FinishResult FinishInterruptedSave(const FolderFiles &folder, const QString &noteName, int recoveryFd,
                                   const RecoveryRecord &record)
{
    NoteToFinish note = OpenNoteToFinish(folder, noteName, recoveryFd, record.inode, Access::Write);
    if (note.verdict.outcome != FinishOutcome::Finished)
        return note.verdict;
    if (const int error = ReplaceContent(note.file.get(), record.content))
        return {FinishOutcome::Failed, error};
    return note.verdict;
}

bool MayFinishInterruptedSave(const FolderFiles &folder, const QString &noteName, int recoveryFd)
{
    // Under Look openError stays 0, so a read-only note that passes the checks also answers true
    // here.
    return OpenNoteToFinish(folder, noteName, recoveryFd, std::nullopt, Access::Look).verdict.outcome ==
           FinishOutcome::Finished;
}

bool MayRemoveRecordOfMissingNote(const FolderFiles &folder, const QString &noteName, int recoveryFd)
{
    // Any entry under the name, a dangling link included, keeps the recovery file. So does a look
    // that fails for a reason other than ENOENT.
    if (folder.entryState(noteName) || errno != ENOENT)
        return false;
    const std::optional<FileState> recovery = FileStateOf(recoveryFd);
    return recovery && IsOwnedByUser(*recovery) && IsRecoveryFileOf(folder, noteName, *recovery);
}

std::optional<RecoveryRecord> RecordIn(int recoveryFd)
{
    // Reading is capped at the largest current-format record. Anything not read whole gives
    // nullopt.
    const RegularFileContent record = ReadRegularFile(recoveryFd, RecoveryRecordSize(MaxRecordedBytes));
    if (record.status != RegularFileContent::Status::Read)
        return std::nullopt;
    return DecodeRecoveryRecord(record.bytes);
}

} // namespace pindra
