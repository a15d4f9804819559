#pragma once

#include "common/system/Clock.h"

#include <algorithm>

namespace pindra {

// Both clocks stand still until the test moves them. Installed while it exists.
// Moving the time moves both clocks; stepWallClock changes only the wall clock, as when the user
// or NTP sets it.
class MockClock
{
public:
    explicit MockClock(const QDateTime &start)
        : m_wallMSecs(start.toMSecsSinceEpoch()),
          m_wall(Clock::wallClockSeam(), [this] { return m_wallMSecs; }),
          m_boot(Clock::bootClockSeam(), [this] { return m_bootMSecs; })
    {}

    void set(const QDateTime &now) { advanceMSecs(now.toMSecsSinceEpoch() - m_wallMSecs); }
    void advanceSecs(qint64 secs) { advanceMSecs(secs * 1000); }
    void advanceMSecs(qint64 msecs)
    {
        m_wallMSecs += msecs;
        m_bootMSecs += std::max<qint64>(msecs, 0);
    }
    void stepWallClock(qint64 msecs) { m_wallMSecs += msecs; }

private:
    qint64 m_wallMSecs;
    qint64 m_bootMSecs = 1000000;
    ScopedSeam<qint64()> m_wall;
    ScopedSeam<qint64()> m_boot;
};

} // namespace pindra
