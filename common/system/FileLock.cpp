#include "common/system/FileLock.h"

#include "common/system/DeadlineInterrupt.h"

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

// 0, or the errno of flock; EWOULDBLOCK when another holder has the lock.
int Flock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Linux has no flock with a time-out, but a blocking flock gives up with EINTR when a signal comes. The
// caller's own thread makes the blocking call, so the kernel wakes it the moment the lock is free, and a
// timer signal sent to that thread ends the call at the deadline. Other signals only restart the wait.
// Nothing outlives the call: no thread, no descriptor.
int WaitForLock(int fd, QDeadlineTimer deadline)
{
    const DeadlineInterrupt interrupt(deadline);
    if (interrupt.errorCode() != 0)
        return interrupt.errorCode();
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return errno;
        if (deadline.hasExpired())
            return EWOULDBLOCK;
    }
    return 0;
}

} // namespace

int LockExclusive(int fd, QDeadlineTimer deadline)
{
    // Most locks are free: taken at once, without a timer.
    const int result = Flock(fd, LOCK_EX | LOCK_NB);
    if (result != EWOULDBLOCK || deadline.hasExpired())
        return result;
    return WaitForLock(fd, deadline);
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
