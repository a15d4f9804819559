#pragma once

#include <QStringList>

namespace pindra {

// Starts program (a full path) with arguments in a session of its own, with every signal at its
// default and none blocked, and without waiting for it.
//
// It uses posix_spawn, which starts the child without copying the caller's memory map: for the tray
// host, whose map is large, that is a millisecond or more sooner on screen than QProcess's two forks.
// The child stays the caller's until it ends; a pidfd watched by the event loop then collects it, so
// no process is left behind. Where the kernel has no pidfd (before Linux 5.3), or the caller is not
// the main thread, it falls back to QProcess::startDetached.
// False when the program could not be started.
bool SpawnDetached(const QString &program, const QStringList &arguments);

} // namespace pindra
