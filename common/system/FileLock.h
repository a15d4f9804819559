#pragma once

#include <QByteArray>
#include <QString>

namespace pindra {

// An exclusive advisory lock (flock) between processes, held on a sidecar file that exists only while
// the lock is held, so that no lock files pile up next to short-lived files such as note parameters.
// The constructor waits while another process holds the lock; the destructor releases it.
class ScopedFileLock
{
public:
    explicit ScopedFileLock(const QString &lockFilePath);
    ~ScopedFileLock();
    ScopedFileLock(const ScopedFileLock &) = delete;
    ScopedFileLock &operator=(const ScopedFileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    int errorCode() const { return m_errorCode; } // errno when the lock could not be taken

private:
    bool lockCurrentFile();

    QByteArray m_path;
    int m_fd = -1;
    int m_errorCode = 0;
};

} // namespace pindra
