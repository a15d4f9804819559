#include "common/text/InPlaceSave.h"

#include "common/system/FileDescriptor.h"
#include "common/system/FileLock.h"
#include "common/system/FolderFiles.h"
#include "common/system/RegularFileRead.h"
#include "common/system/WriteAll.h"
#include "common/text/InPlaceWrite.h"
#include "common/text/InterruptedSave.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/SaveSettling.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
// Another save of the same file, or a read that finishes a dead writer's save, holds the recovery
// file for milliseconds; one that stopped (kill -STOP) makes the save fail after this long.
constexpr qint64 SaveLockWaitMs = 2000;
// What a save reads back to put back when its write fails: far beyond any note.
constexpr qint64 MaxSavedBytes = MaxRecordedBytes;

// O_NONBLOCK keeps a named pipe at the path from blocking the open; regular files ignore it.
constexpr int OpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// nullopt when the descriptor is not a regular file.
std::optional<struct stat> RegularFileState(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info;
}

off_t FileSize(int fd)
{
    const std::optional<struct stat> state = RegularFileState(fd);
    return state ? state->st_size : -1;
}

// Finishes what a dead writer left in the recovery file before this save writes its own record over
// it. A record that this step may not write (InterruptedSave.h) is of no concern to the save, which
// goes on. Returns 0 or the errno of the failure.
int FinishDeadWritersSave(const QString &path, int recoveryFd)
{
    if (FileSize(recoveryFd) <= 0)
        return 0; // the usual case: the recovery file has just been made
    const std::optional<RecoveryRecord> record = RecordIn(recoveryFd);
    if (!record)
        return 0; // cut short: its writer never got to the file
    const QFileInfo info(path);
    const FolderFiles folder(info.path());
    const FinishResult finished = FinishInterruptedSave(folder, info.fileName(), recoveryFd, *record);
    return finished.outcome == FinishOutcome::Failed ? finished.errorCode : 0;
}

// Returns 0 or the errno of the failure.
int WriteRecord(int recoveryFd, const QByteArray &record)
{
    if (const int error = WriteAllAt(recoveryFd, record, 0))
        return error;
    // A record cut short by a crash is longer than the record written over it.
    if (FileSize(recoveryFd) > record.size() && ::ftruncate(recoveryFd, record.size()) != 0)
        return errno;
    return ::fdatasync(recoveryFd) == 0 ? 0 : errno;
}

// After a failed write: the earlier content goes back, or a file made by this save goes away. When
// neither works, the recovery file stays, so that a later read finds the whole new content instead
// of a torn file.
void UndoFailedWrite(const QByteArray &nativePath, FileDescriptor &file, bool created,
                     const std::optional<QByteArray> &earlier, ScopedFileLock &recovery)
{
    if (created) {
        file.reset();
        ::unlink(nativePath.constData());
        recovery.release();
    } else if (earlier && ReplaceContent(file.get(), *earlier) == 0) {
        recovery.release();
    } else {
        recovery.releaseKeepingFile();
    }
}
} // namespace

int SaveInPlace(const QString &path, const QByteArray &content)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray nativePath = QFile::encodeName(path);
    FileDescriptor file(::open(nativePath.constData(), OpenFlags));
    if (!file.isValid() && errno != ENOENT)
        return errno;
    std::optional<quint64> inode;
    if (file.isValid()) {
        const std::optional<struct stat> state = RegularFileState(file.get());
        if (!state)
            return NotRegularFileError;
        inode = state->st_ino;
    }

    ScopedFileLock recovery(RecoveryFilePath(path), QDeadlineTimer(SaveLockWaitMs));
    if (!recovery.isLocked())
        return recovery.errorCode();

    std::optional<QByteArray> earlier; // put back when the write fails halfway
    if (file.isValid()) {
        if (const int error = FinishDeadWritersSave(path, recovery.descriptor())) {
            recovery.releaseKeepingFile(); // its record is the one whole content there is
            return error;
        }
        RegularFileContent current = ReadRegularFile(file.get(), MaxSavedBytes);
        if (current.status == RegularFileContent::Status::Read)
            earlier = std::move(current.bytes);
    }

    // From here on the new content survives whatever happens.
    if (const int error = WriteRecord(recovery.descriptor(), EncodeRecoveryRecord(content, inode))) {
        recovery.release();
        return error;
    }

    bool created = false;
    if (!file.isValid()) {
        file.reset(::open(nativePath.constData(), OpenFlags | O_CREAT | O_EXCL, 0666));
        if (!file.isValid()) {
            const int error = errno;
            recovery.release();
            return error;
        }
        created = true;
    }
    if (const int error = WriteContent(file.get(), content)) {
        UndoFailedWrite(nativePath, file, created, earlier, recovery);
        return error;
    }
    SettleSaveInBackground(path, std::move(file), created, std::move(recovery));
    return 0;
}

} // namespace pindra
