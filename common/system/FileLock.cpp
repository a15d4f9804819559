#include "common/system/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
bool IsSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

ScopedFileLock::ScopedFileLock(const QString &lockFilePath) : m_path(QFile::encodeName(lockFilePath))
{
    // A holder removes the file before it unlocks, so a waiter may end up holding a lock on a file
    // that is gone or already replaced; it then starts over on whatever file the path names now.
    while (!lockCurrentFile() && m_errorCode == 0) {
    }
}

ScopedFileLock::~ScopedFileLock()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.constData()); // while still locked: nobody else can hold this file yet
    ::close(m_fd);
}

bool ScopedFileLock::lockCurrentFile()
{
    const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        m_errorCode = errno;
        return false;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            m_errorCode = errno;
            ::close(fd);
            return false;
        }
    }
    struct stat held = {};
    struct stat current = {};
    if (::fstat(fd, &held) == 0 && ::lstat(m_path.constData(), &current) == 0 && IsSameFile(held, current)) {
        m_fd = fd;
        return true;
    }
    ::close(fd);
    return false;
}

} // namespace pindra
