#pragma once

#include <QProcess>

namespace e2e {

// Makes a process started through `process` die with the test: the kernel sends it SIGKILL
// when the test process ends, even by a crash, so no X server or program outlives a test.
void killWithParent(QProcess &process);

// Ends `process`: SIGTERM, up to `graceMs` to finish, then SIGKILL. Returns whether it ended
// on SIGTERM (or had already ended).
bool stopProcess(QProcess &process, int graceMs);

} // namespace e2e
