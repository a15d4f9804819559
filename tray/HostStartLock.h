#pragma once

#include "common/system/FileLock.h"

#include <QDeadlineTimer>
#include <QString>

// Of the starts of Lumora made at the same instant in one desktop session, exactly one may become
// the session's host. A start that finds no running host takes this lock, looks again, and keeps
// it until its own window is findable; a start that had to wait for it then finds that window and
// hands its request over. The kernel lets go of the lock of a start that dies.

// "<runtime folder>/host-start.<session key>.lock"; empty when there is no usable runtime folder.
QString HostStartLockPath();

// The lock, waited for until the deadline. Holds nothing when there is no runtime folder (such a
// start cannot talk to a host anyway) or when another start kept it until the deadline (errorCode()
// EWOULDBLOCK).
pindra::ScopedFileLock LockHostStart(QDeadlineTimer deadline);
