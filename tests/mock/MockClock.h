#pragma once

#include "common/system/Clock.h"

namespace pindra {

// A clock that stands still until the test moves it. Installed while it exists.
class MockClock : public Clock
{
public:
    explicit MockClock(const QDateTime &start) : m_now(start) { setInstance(this); }
    ~MockClock() override { setInstance(nullptr); }

    void set(const QDateTime &now) { m_now = now; }
    void advanceSecs(qint64 secs) { m_now = m_now.addSecs(secs); }
    void advanceMSecs(qint64 msecs) { m_now = m_now.addMSecs(msecs); }

protected:
    QDateTime currentDateTimeImpl() const override { return m_now; }

private:
    QDateTime m_now;
};

} // namespace pindra
