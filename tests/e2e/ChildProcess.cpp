#include "tests/e2e/ChildProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace e2e {

void killWithParent(QProcess &process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Runs between fork and exec: only async-signal-safe calls. If the parent is already
        // gone the death signal would never come, so leave at once.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
    });
}

bool stopProcess(QProcess &process, int graceMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    process.terminate();
    if (process.waitForFinished(graceMs))
        return true;
    process.kill();
    process.waitForFinished(graceMs);
    return false;
}

} // namespace e2e
