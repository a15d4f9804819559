#include "common/text/InPlaceSave.h"

#include "common/system/FileDescriptor.h"
#include "common/system/FileLock.h"
#include "common/system/WriteAll.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/SaveSettling.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
// Another save of the same file, or a read that finishes a dead writer's save, holds the recovery
// file for milliseconds; one that stopped (kill -STOP) makes the save fail after this long.
constexpr qint64 SaveLockWaitMs = 2000;
// What a save reads back (an earlier content to put back, a dead writer's record): far beyond any note.
constexpr qint64 MaxSavedBytes = 256LL * 1024 * 1024;
// A save that starts while a reader reads sends the reader round again; a few rounds are plenty.
constexpr int ReadRounds = 3;

// O_NONBLOCK keeps a named pipe at the path from blocking the open; regular files ignore it.
constexpr int OpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool IsOutOfSpace(int errorCode)
{
    return errorCode == ENOSPC || errorCode == EDQUOT || errorCode == EFBIG || errorCode == EIO;
}

// -1 when the descriptor is not a regular file.
off_t RegularFileSize(int fd)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
}

bool PathExists(const QByteArray &nativePath)
{
    struct stat info = {};
    return ::lstat(nativePath.constData(), &info) == 0;
}

RegularFileContent ReadContent(QByteArray bytes)
{
    RegularFileContent content;
    content.status = RegularFileContent::Status::Read;
    content.bytes = std::move(bytes);
    return content;
}

// Replaces the content of an open regular file; returns 0 or the errno of the failure.
int WriteContent(int fd, QByteArrayView bytes)
{
    const off_t oldSize = RegularFileSize(fd);
    if (oldSize < 0)
        return EINVAL;
    const auto newSize = static_cast<off_t>(bytes.size());
    // Claim the room first: running out of space then fails before a single old byte is overwritten.
    if (newSize > oldSize) {
        const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (error != 0 && IsOutOfSpace(error)) {
            // Gives back what the claim may have taken; the claim's failure is the one to report.
            [[maybe_unused]] const int shrunk = ::ftruncate(fd, oldSize);
            return error;
        }
    }
    if (const int error = WriteAllAt(fd, bytes, 0))
        return error;
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return errno;
    return 0;
}

// The same, on the disk when it returns.
int ReplaceContent(int fd, QByteArrayView bytes)
{
    if (const int error = WriteContent(fd, bytes))
        return error;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// The content that a complete record in the recovery file holds.
std::optional<QByteArray> RecordedContent(int recoveryFd, qint64 maxBytes)
{
    const RegularFileContent record = ReadRegularFile(recoveryFd, RecoveryRecordSize(maxBytes));
    if (record.status != RegularFileContent::Status::Read)
        return std::nullopt;
    return DecodeRecoveryRecord(record.bytes);
}

// Puts a dead writer's complete record into the file; a record cut short means that its writer never
// got to the file. Returns 0 or the errno of the failure.
int FinishInterruptedSave(int recoveryFd, int fileFd)
{
    if (RegularFileSize(recoveryFd) <= 0)
        return 0; // the usual case: the recovery file has just been made
    const std::optional<QByteArray> content = RecordedContent(recoveryFd, MaxSavedBytes);
    return content ? ReplaceContent(fileFd, *content) : 0;
}

// Returns 0 or the errno of the failure.
int WriteRecord(int recoveryFd, const QByteArray &record)
{
    if (const int error = WriteAllAt(recoveryFd, record, 0))
        return error;
    // A record cut short by a crash is longer than the record written over it.
    if (RegularFileSize(recoveryFd) > record.size() && ::ftruncate(recoveryFd, record.size()) != 0)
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

// The recovery file's writer died: finish its save and read the result.
RegularFileContent FinishDeadSave(const QString &path, ScopedFileLock &recovery, qint64 maxBytes)
{
    const std::optional<QByteArray> content = RecordedContent(recovery.descriptor(), maxBytes);
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), OpenFlags));
    const int openError = file.isValid() ? 0 : errno;
    const bool noFile =
        openError == ENOENT || openError == ENOTDIR || (file.isValid() && RegularFileSize(file.get()) < 0);
    if (!content || noFile) {
        // Cut short, the writer never got to the file; or the file was never made, or has been deleted.
        recovery.release();
        return ReadRegularFile(path, maxBytes);
    }
    if (file.isValid() && ReplaceContent(file.get(), *content) == 0)
        recovery.release();
    else
        recovery.releaseKeepingFile(); // cannot write here (read-only): the next one tries again
    return ReadContent(*content);
}

// A save is going on: read without changing anything.
RegularFileContent ReadBesideLiveSave(const QString &path, const QByteArray &recoveryPath, qint64 maxBytes)
{
    // Opened before the file is read: a record still incomplete afterwards means that the save had
    // not touched the file yet while it was read.
    const FileDescriptor recovery(
        ::open(recoveryPath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    RegularFileContent content = ReadRegularFile(path, maxBytes);
    if (recovery.isValid()) {
        if (std::optional<QByteArray> saved = RecordedContent(recovery.get(), maxBytes))
            return ReadContent(std::move(*saved));
    }
    return content;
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
    if (file.isValid() && RegularFileSize(file.get()) < 0)
        return NotRegularFileError;

    ScopedFileLock recovery(RecoveryFilePath(path), QDeadlineTimer(SaveLockWaitMs));
    if (!recovery.isLocked())
        return recovery.errorCode();

    std::optional<QByteArray> earlier; // put back when the write fails halfway
    if (file.isValid()) {
        if (const int error = FinishInterruptedSave(recovery.descriptor(), file.get())) {
            recovery.releaseKeepingFile(); // its record is the one whole content there is
            return error;
        }
        RegularFileContent current = ReadRegularFile(file.get(), MaxSavedBytes);
        if (current.status == RegularFileContent::Status::Read)
            earlier = std::move(current.bytes);
    }

    // From here on the new content survives whatever happens.
    if (const int error = WriteRecord(recovery.descriptor(), EncodeRecoveryRecord(content))) {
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

RegularFileContent ReadFinishingInterruptedSave(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return ReadRegularFile(path, maxBytes);
    const QString recoveryPath = RecoveryFilePath(path);
    const QByteArray nativeRecoveryPath = QFile::encodeName(recoveryPath);
    for (int round = 0; round < ReadRounds; ++round) {
        ScopedFileLock recovery = ScopedFileLock::lockExisting(recoveryPath, QDeadlineTimer(0));
        if (recovery.isLocked())
            return FinishDeadSave(path, recovery, maxBytes);
        if (recovery.errorCode() != ENOENT)
            return ReadBesideLiveSave(path, nativeRecoveryPath, maxBytes);
        RegularFileContent content = ReadRegularFile(path, maxBytes);
        if (!PathExists(nativeRecoveryPath))
            return content;
    }
    return ReadBesideLiveSave(path, nativeRecoveryPath, maxBytes);
}

} // namespace pindra
