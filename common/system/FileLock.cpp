#include "common/system/FileLock.h"

#include <QFile>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace pindra {

namespace {

bool IsSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// 0, or the errno of flock; EWOULDBLOCK (or the blocking call's error) when not taken.
int Flock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// What a helper thread waiting for a lock and the caller waiting for the helper share. The caller
// may give up at its deadline; the helper then lets go of the lock as soon as it gets it.
struct LockWait
{
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    bool abandoned = false;
    int result = 0;
};

// Linux has no flock with a time-out. A helper thread makes the blocking call on its own descriptor
// of the same open file (a flock lock belongs to the open file, so the lock it takes is the caller's),
// and the caller waits for it on a condition with the deadline: it wakes the moment the lock is free,
// and never past the deadline.
int WaitForLock(int fd, QDeadlineTimer deadline)
{
    FileDescriptor shared(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!shared.isValid())
        return errno;
    auto wait = std::make_shared<LockWait>();
    try {
        std::thread([wait, shared = std::move(shared)] {
            const int result = Flock(shared.get(), LOCK_EX);
            const std::lock_guard lock(wait->mutex);
            if (wait->abandoned) {
                if (result == 0)
                    Flock(shared.get(), LOCK_UN);
                return;
            }
            wait->result = result;
            wait->done = true;
            wait->settled.notify_one();
        }).detach();
    } catch (const std::system_error &error) {
        return error.code().value();
    }
    std::unique_lock lock(wait->mutex);
    const auto settled = [&wait] { return wait->done; };
    if (deadline.isForever())
        wait->settled.wait(lock, settled);
    else
        wait->settled.wait_for(lock, deadline.remainingTimeAsDuration(), settled);
    if (!wait->done) {
        wait->abandoned = true;
        return EWOULDBLOCK;
    }
    return wait->result;
}

} // namespace

int LockExclusive(int fd, QDeadlineTimer deadline)
{
    // Most locks are free: taken at once, without a thread.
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
