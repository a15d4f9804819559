/*
 * Reads files whole with a size cap. The path overload opens the file without blocking, the
 * descriptor overload uses fstat to refuse anything but a regular file within maxBytes, and
 * ReadOpenFile reads into a buffer that grows to at most one byte past the cap. Every refusal
 * comes back as a status and, where there is one, an errno.
 */
#include "common/system/RegularFileRead.h"

#include "common/system/FileDescriptor.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

RegularFileContent RefusedFileContent(RegularFileContent::Status status, int errorCode)
{
    RegularFileContent content;
    content.status = status;
    content.errorCode = errorCode;
    return content;
}

RegularFileContent OpenFailureContent(int errorCode)
{
    using Status = RegularFileContent::Status;
    // With ENOTDIR a part of the path is not a folder, so nothing can exist at the path either.
    return RefusedFileContent(errorCode == ENOENT || errorCode == ENOTDIR ? Status::Missing : Status::Failed,
                              errorCode);
}

RegularFileContent ReadRegularFile(const QString &path, qint64 maxBytes)
{
    using Status = RegularFileContent::Status;
    if (path.isEmpty())
        return RefusedFileContent(Status::Missing, ENOENT);

    // O_NONBLOCK keeps a named pipe at the path from blocking the open; regular files ignore it.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        return OpenFailureContent(errno);
    return ReadRegularFile(file.get(), maxBytes);
}

RegularFileContent ReadRegularFile(int fd, qint64 maxBytes)
{
    using Status = RegularFileContent::Status;
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return RefusedFileContent(Status::Failed, errno);
    if (!S_ISREG(info.st_mode))
        return RefusedFileContent(Status::NotRegularFile);
    // This size may already be stale; ReadOpenFile checks again against what it actually reads.
    if (info.st_size > maxBytes)
        return RefusedFileContent(Status::TooLarge);
    return ReadOpenFile(fd, info.st_size, maxBytes, ReadFrom::Start);
}

RegularFileContent ReadOpenFile(int fd, qint64 sizeHint, qint64 maxBytes, ReadFrom from)
{
    using Status = RegularFileContent::Status;
    // Room for one byte more than expected tells a file that grew since it was looked at; it may still
    // grow up to one byte past the limit, which marks it as too large.
    const qsizetype limit = static_cast<qsizetype>(maxBytes) + 1;
    // Size + 1 lets a file that has not grown end in two reads. For example, with size 10 and
    // maxBytes 100 the buffer holds 11 bytes: the first pread gets 10 and the next gets 0.
    QByteArray bytes(std::min<qsizetype>(static_cast<qsizetype>(sizeHint) + 1, limit), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() == limit)
                break;
            // The buffer doubles up to the limit. For example, with hint 0 and maxBytes 100 the
            // sizes run 1, 2, 4 … 64, then 101.
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        char *const into = bytes.data() + filled;
        const auto room = static_cast<size_t>(bytes.size() - filled);
        const ssize_t got =
            from == ReadFrom::Start ? ::pread(fd, into, room, filled) : ::read(fd, into, room);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return RefusedFileContent(Status::Failed, errno);
        }
        filled += got;
        if (got == 0 || (from == ReadFrom::CurrentPosition && filled < bytes.size()))
            break;
    }
    // filled can reach maxBytes + 1 only when the file held more than maxBytes.
    if (filled > maxBytes)
        return RefusedFileContent(Status::TooLarge);
    bytes.truncate(filled);

    RegularFileContent content;
    content.status = Status::Read;
    content.bytes = std::move(bytes);
    return content;
}

} // namespace pindra
