#include "common/system/RegularFileRead.h"

#include "common/system/FileDescriptor.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
RegularFileContent Refused(RegularFileContent::Status status, int errorCode = 0)
{
    RegularFileContent content;
    content.status = status;
    content.errorCode = errorCode;
    return content;
}
} // namespace

RegularFileContent ReadRegularFile(const QString &path, qint64 maxBytes)
{
    using Status = RegularFileContent::Status;
    if (path.isEmpty())
        return Refused(Status::Missing, ENOENT);

    // O_NONBLOCK keeps a named pipe at the path from blocking the open; regular files ignore it.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        const int error = errno;
        return Refused(error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Failed, error);
    }
    return ReadRegularFile(file.get(), maxBytes);
}

RegularFileContent ReadRegularFile(int fd, qint64 maxBytes)
{
    using Status = RegularFileContent::Status;
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return Refused(Status::Failed, errno);
    if (!S_ISREG(info.st_mode))
        return Refused(Status::NotRegularFile);
    if (info.st_size > maxBytes)
        return Refused(Status::TooLarge);

    // Room for one byte more than fstat reported tells a file that grew since then; it may still grow
    // up to one byte past the limit, which marks it as too large.
    const qsizetype limit = static_cast<qsizetype>(maxBytes) + 1;
    QByteArray bytes(std::min<qsizetype>(static_cast<qsizetype>(info.st_size) + 1, limit), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() == limit)
                break;
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        const ssize_t got =
            ::pread(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled), filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Refused(Status::Failed, errno);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return Refused(Status::TooLarge);
    bytes.truncate(filled);

    RegularFileContent content;
    content.status = Status::Read;
    content.bytes = std::move(bytes);
    return content;
}

} // namespace pindra
