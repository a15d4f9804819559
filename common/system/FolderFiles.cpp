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

qint64 MSecs(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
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
        result.content = OpenFailureContent(errno);
        return result;
    }
    struct statx info = {};
    if (::statx(file.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_MTIME, &info) !=
        0) {
        result.content = RefusedFileContent(RegularFileContent::Status::Failed, errno);
        return result;
    }
    result.createdMSecs = (info.stx_mask & STATX_BTIME) ? MSecs(info.stx_btime) : MSecs(info.stx_mtime);
    if (!S_ISREG(info.stx_mode)) {
        result.content = RefusedFileContent(RegularFileContent::Status::NotRegularFile);
        return result;
    }
    if (qint64(info.stx_size) > maxBytes) {
        result.content = RefusedFileContent(RegularFileContent::Status::TooLarge);
        return result;
    }
    if (wanted && !wanted(*result.createdMSecs))
        return result; // content stays "Failed": not read
    result.content = ReadOpenFile(file.get(), qint64(info.stx_size), maxBytes, ReadFrom::CurrentPosition);
    return result;
}

RegularFileContent FolderFiles::readSmall(const QString &name, qint64 maxBytes) const
{
    const FileDescriptor file(::openat(m_fd, QFile::encodeName(name).constData(), OpenFlags));
    if (file.get() < 0)
        return OpenFailureContent(errno);
    // Without a look at what it is: a folder fails to read, an endless device is too large, and a
    // pipe gives what it holds at this moment.
    return ReadOpenFile(file.get(), std::min<qint64>(maxBytes, 4096), maxBytes, ReadFrom::CurrentPosition);
}

} // namespace pindra
