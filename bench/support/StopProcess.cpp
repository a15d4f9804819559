/*
 * Terminates the process, then kills it after three seconds without exit, and waits two more.
 */
#include "bench/support/StopProcess.h"

#include <QProcess>

void StopProcess(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(2000);
}
