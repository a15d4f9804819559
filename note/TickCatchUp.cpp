#include "note/TickCatchUp.h"

#include <limits>

int SecondsToCatchUp(qint64 previousTickMSecs, qint64 nowMSecs)
{
    if (nowMSecs <= previousTickMSecs)
        return 1;
    // Unsigned, so that the gap between extreme times cannot overflow.
    const quint64 elapsedSeconds =
        (static_cast<quint64>(nowMSecs) - static_cast<quint64>(previousTickMSecs)) / 1000;
    if (elapsedSeconds < 2)
        return 1;
    constexpr quint64 most = std::numeric_limits<int>::max();
    return static_cast<int>(elapsedSeconds < most ? elapsedSeconds : most);
}
