#include "common/system/FileLock.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
// Callers wait on the UI thread on purpose: a settings write or a note save cannot go on without
// the lock, and the deadline bounds the wait. Short steps notice a released lock soon after.
constexpr qint64 RetryStepMs = 2;

bool IsSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

int LockExclusive(int fd, QDeadlineTimer deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (deadline.hasExpired())
            return EWOULDBLOCK;
        const qint64 remaining = deadline.remainingTime(); // -1 while waiting for ever
        QThread::msleep(
            static_cast<unsigned long>(remaining < 0 ? RetryStepMs : std::min(remaining, RetryStepMs)));
    }
}

ScopedFileLock::ScopedFileLock(const QString &lockFilePath, QDeadlineTimer deadline)
    : ScopedFileLock(lockFilePath, deadline, Creation::IfMissing)
{}

ScopedFileLock ScopedFileLock::lockExisting(const QString &lockFilePath, QDeadlineTimer deadline)
{
    return ScopedFileLock(lockFilePath, deadline, Creation::Never);
}

ScopedFileLock::ScopedFileLock(const QString &lockFilePath, QDeadlineTimer deadline, Creation creation)
    : m_path(QFile::encodeName(lockFilePath))
{
    // A holder removes the file before it unlocks, so a waiter may end up holding a lock on a file
    // that is gone or already replaced; it then starts over on whatever file the path names now.
    while (!lockCurrentFile(deadline, creation) && m_errorCode == 0) {
        if (deadline.hasExpired()) {
            m_errorCode = EWOULDBLOCK;
            break;
        }
    }
}

ScopedFileLock &ScopedFileLock::operator=(ScopedFileLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_file = std::move(other.m_file);
        m_errorCode = other.m_errorCode;
    }
    return *this;
}

void ScopedFileLock::release()
{
    if (!m_file.isValid())
        return;
    ::unlink(m_path.constData()); // while still locked: nobody else can hold this file yet
    m_file.reset();
}

bool ScopedFileLock::lockCurrentFile(QDeadlineTimer deadline, Creation creation)
{
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK |
                      (creation == Creation::IfMissing ? O_CREAT : 0);
    FileDescriptor file(::open(m_path.constData(), flags, 0600));
    if (!file.isValid()) {
        m_errorCode = errno;
        return false;
    }
    if (const int error = LockExclusive(file.get(), deadline)) {
        m_errorCode = error;
        return false;
    }
    struct stat held = {};
    if (::fstat(file.get(), &held) != 0) {
        m_errorCode = errno;
        return false;
    }
    if (!S_ISREG(held.st_mode)) {
        m_errorCode = EINVAL; // something else sits at the path; it is nobody's lock
        return false;
    }
    struct stat current = {};
    if (::lstat(m_path.constData(), &current) != 0 || !IsSameFile(held, current))
        return false;
    m_file = std::move(file);
    return true;
}

} // namespace pindra
