#pragma once

#include "common/system/Seam.h"

#include <QDateTime>

namespace pindra {

// The programs' two clocks, each behind a seam so that tests can set the time.
//
// The wall clock names dates and times (note file names, the set-timer dialog). It can jump when
// the user or NTP sets it, so it never measures how long something took: the boot clock
// (CLOCK_BOOTTIME) does that. It keeps running while the machine sleeps and never steps.
namespace Clock {

QDateTime currentDateTime(); // local time
qint64 currentMSecsSinceEpoch();
// Milliseconds since the machine started, suspended time included.
qint64 elapsedMSecs();

Seam<qint64()> &wallClockSeam(); // milliseconds since the epoch
Seam<qint64()> &bootClockSeam(); // milliseconds since boot

} // namespace Clock

} // namespace pindra
