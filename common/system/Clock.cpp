/*
 * Answers both clocks through function-local static seams. The wall seam starts with QDateTime's
 * epoch milliseconds and the boot seam with CLOCK_BOOTTIME, and each read calls whatever function
 * its seam holds at that moment.
 */
#include "common/system/Clock.h"

#include <ctime>

namespace pindra {

namespace {

qint64 BootClockMSecs()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // Nanoseconds are cut down to whole milliseconds, not rounded.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

QDateTime Clock::currentDateTime()
{
    // Without a replacement, local time comes straight from QDateTime. A replaced seam's epoch
    // milliseconds are converted to local time instead.
    if (!wallClockSeam().isReplaced())
        return QDateTime::currentDateTime();
    return QDateTime::fromMSecsSinceEpoch(wallClockSeam()());
}

qint64 Clock::currentMSecsSinceEpoch()
{
    return wallClockSeam()();
}

qint64 Clock::elapsedMSecs()
{
    return bootClockSeam()();
}

Seam<qint64()> &Clock::wallClockSeam()
{
    static Seam<qint64()> seam([] { return QDateTime::currentMSecsSinceEpoch(); });
    return seam;
}

Seam<qint64()> &Clock::bootClockSeam()
{
    static Seam<qint64()> seam(BootClockMSecs);
    return seam;
}

} // namespace pindra
