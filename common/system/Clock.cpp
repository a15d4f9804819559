#include "common/system/Clock.h"

namespace pindra {

namespace {
Clock systemClock;
Clock *installedClock = nullptr;
} // namespace

QDateTime Clock::currentDateTime()
{
    return instance().currentDateTimeImpl();
}

qint64 Clock::currentMSecsSinceEpoch()
{
    // The system clock answers without converting to local time, which looks up the time zone.
    if (!installedClock)
        return QDateTime::currentMSecsSinceEpoch();
    return installedClock->currentDateTimeImpl().toMSecsSinceEpoch();
}

QDateTime Clock::currentDateTimeImpl() const
{
    return QDateTime::currentDateTime();
}

void Clock::setInstance(Clock *clock)
{
    installedClock = clock;
}

Clock &Clock::instance()
{
    return installedClock ? *installedClock : systemClock;
}

} // namespace pindra
