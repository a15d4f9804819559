/*
 * Builds the per-session path of the host-start lock and takes that lock, giving a lock that holds
 * nothing when there is no runtime folder.
 */
#include "tray/HostStartLock.h"

#include "common/messages/RuntimeFolder.h"
#include "common/messages/SessionDisplay.h"

using namespace pindra;

QString HostStartLockPath()
{
    const QString folder = PindraRuntimeFolder();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/host-start.") + SessionKey() + QStringLiteral(".lock");
}

ScopedFileLock LockHostStart(QDeadlineTimer deadline)
{
    const QString path = HostStartLockPath();
    if (path.isEmpty())
        return {};
    return ScopedFileLock(path, deadline);
}
