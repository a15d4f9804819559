#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace e2e {

// What /proc tells about the user's processes. Used to find everything a test session
// started, including detached grandchildren, by an environment entry they all inherit.

// Processes whose initial environment holds `entry` ("NAME=value") exactly.
QList<qint64> pidsWithEnvironmentEntry(const QByteArray &entry);

// True while `pid` exists and has not ended (a zombie waiting to be reaped counts as ended).
bool isProcessRunning(qint64 pid);

// The file name of the process's executable, or its command name when that is unreadable.
QString processProgramName(qint64 pid);

// Sends SIGTERM to every process, waits up to `graceMs` for them to end, then SIGKILLs the
// rest and waits for those too. Returns whether all had ended on SIGTERM.
bool terminateProcesses(const QList<qint64> &pids, int graceMs);

} // namespace e2e
