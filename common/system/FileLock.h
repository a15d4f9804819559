#pragma once

#include "common/system/FileDescriptor.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

namespace pindra {

// Takes an exclusive advisory lock (flock) on an open file, waiting for another holder to let go
// until the deadline: QDeadlineTimer(0) tries once, QDeadlineTimer::Forever waits as long as it takes.
// Returns 0, EWOULDBLOCK when another holder kept the lock until the deadline, or the errno of a
// failure. Callers on the UI thread (a settings write, a note save) wait here on purpose, since they
// cannot go on without the lock, and only as long as their deadline allows. The wait blocks the
// caller's own thread, which wakes as soon as the lock is free, and leaves no thread or descriptor.
int LockExclusive(int fd, QDeadlineTimer deadline);

// An exclusive advisory lock (flock) between processes, held on a sidecar file that exists only while
// the lock is held, so that no lock files pile up next to short-lived files such as note parameters.
// The holder may keep data in the lock file itself (descriptor()): it goes when the lock is released.
// A holder that dies leaves the file behind, unlocked; the next one takes it over.
class ScopedFileLock
{
public:
    ScopedFileLock() = default; // holds nothing
    // Creates the lock file when missing and waits for the lock until the deadline. There is no
    // default: every caller says how long it may wait, so nobody waits for ever by accident.
    ScopedFileLock(const QString &lockFilePath, QDeadlineTimer deadline);
    // Locks the file only if it exists (errorCode() ENOENT otherwise); never creates it.
    static ScopedFileLock lockExisting(const QString &lockFilePath, QDeadlineTimer deadline);

    ~ScopedFileLock() { release(); }
    ScopedFileLock(const ScopedFileLock &) = delete;
    ScopedFileLock &operator=(const ScopedFileLock &) = delete;
    ScopedFileLock(ScopedFileLock &&other) noexcept = default;
    ScopedFileLock &operator=(ScopedFileLock &&other) noexcept;

    bool isLocked() const { return m_file.isValid(); }
    // errno when the lock could not be taken; EWOULDBLOCK when another holder kept it to the deadline.
    int errorCode() const { return m_errorCode; }
    // The locked file, open for reading and writing; -1 when not locked.
    int descriptor() const { return m_file.get(); }

    // Removes the lock file and lets go of the lock; nothing when not locked.
    void release();
    // Lets go of the lock but leaves the file, for a holder whose data in it is still needed.
    void releaseKeepingFile() { m_file.reset(); }

private:
    enum class Creation { IfMissing, Never };
    ScopedFileLock(const QString &lockFilePath, QDeadlineTimer deadline, Creation creation);
    bool lockCurrentFile(QDeadlineTimer deadline, Creation creation);

    QByteArray m_path;
    FileDescriptor m_file;
    int m_errorCode = 0;
};

} // namespace pindra
