/*
 * Answers the time from the clock given to setInstance, or from a default one that reads the
 * system time; setInstance(nullptr) goes back to the default.
 */
#include "common/Clock.h"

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
    return instance().currentDateTimeImpl().toMSecsSinceEpoch();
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
