#include "tests/e2e/Polling.h"

#include <QDeadlineTimer>
#include <QTest>

namespace e2e {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int intervalMs)
{
    // A negative time-out would make the deadline endless; every wait here must end.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        const qint64 remaining = qMax<qint64>(1, deadline.remainingTime());
        QTest::qWait(int(qMin<qint64>(qMax(1, intervalMs), remaining)));
    }
    return true;
}

} // namespace e2e
