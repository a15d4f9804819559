#include "common/system/FolderFiles.h"

#include "common/system/FileDescriptor.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
constexpr int OpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

RegularFileContent Refused(RegularFileContent::Status status, int errorCode = 0)
{
    RegularFileContent content;
    content.status = status;
    content.errorCode = errorCode;
    return content;
}

RegularFileContent OpenFailure(int error)
{
    return Refused(error == ENOENT || error == ENOTDIR ? RegularFileContent::Status::Missing
                                                       : RegularFileContent::Status::Failed,
                   error);
}

qint64 MSecs(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Reads to the end, at most maxBytes + 1 bytes (one more tells a file that is too large). For a
// regular file a short read is its end, which saves the call that would only report it.
RegularFileContent ReadToEnd(int fd, qint64 expectedSize, qint64 maxBytes, bool shortReadIsEnd)
{
    const qsizetype limit = static_cast<qsizetype>(maxBytes) + 1;
    QByteArray bytes(std::min<qsizetype>(static_cast<qsizetype>(expectedSize) + 1, limit), Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() == limit)
                break;
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Refused(RegularFileContent::Status::Failed, errno);
        }
        filled += got;
        if (got == 0 || (shortReadIsEnd && filled < bytes.size()))
            break;
    }
    if (filled > maxBytes)
        return Refused(RegularFileContent::Status::TooLarge);
    bytes.truncate(filled);
    RegularFileContent content;
    content.status = RegularFileContent::Status::Read;
    content.bytes = std::move(bytes);
    return content;
}
} // namespace

FolderFiles::FolderFiles(const QString &folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{}

FolderFiles::~FolderFiles()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderFiles::DatedContent FolderFiles::readDated(const QString &name, qint64 maxBytes,
                                                 const std::function<bool(qint64)> &wanted) const
{
    DatedContent result;
    const FileDescriptor file(::openat(m_fd, QFile::encodeName(name).constData(), OpenFlags));
    if (file.get() < 0) {
        result.content = OpenFailure(errno);
        return result;
    }
    struct statx info = {};
    if (::statx(file.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_MTIME, &info) !=
        0) {
        result.content = Refused(RegularFileContent::Status::Failed, errno);
        return result;
    }
    result.createdMSecs = (info.stx_mask & STATX_BTIME) ? MSecs(info.stx_btime) : MSecs(info.stx_mtime);
    if (!S_ISREG(info.stx_mode)) {
        result.content = Refused(RegularFileContent::Status::NotRegularFile);
        return result;
    }
    if (qint64(info.stx_size) > maxBytes) {
        result.content = Refused(RegularFileContent::Status::TooLarge);
        return result;
    }
    if (wanted && !wanted(*result.createdMSecs))
        return result; // content stays "Failed": not read
    result.content = ReadToEnd(file.get(), qint64(info.stx_size), maxBytes, true);
    return result;
}

RegularFileContent FolderFiles::readSmall(const QString &name, qint64 maxBytes) const
{
    const FileDescriptor file(::openat(m_fd, QFile::encodeName(name).constData(), OpenFlags));
    if (file.get() < 0)
        return OpenFailure(errno);
    // Without a look at what it is: a folder fails to read, an endless device is too large, and a
    // pipe gives what it holds at this moment.
    return ReadToEnd(file.get(), std::min<qint64>(maxBytes, 4096), maxBytes, true);
}

} // namespace pindra
