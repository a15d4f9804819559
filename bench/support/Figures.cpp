/*
 * Turns timer readings into fractional milliseconds and formats a list of timings as median,
 * minimum and maximum, or a fixed phrase when empty.
 */
#include "bench/support/Figures.h"

double ElapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QString DescribeTimings(const QList<double> &ms)
{
    if (ms.isEmpty())
        return QStringLiteral("no measurements");
    const auto [min, max] = std::minmax_element(ms.begin(), ms.end());
    return QString::asprintf("median %7.1f ms (min %.1f, max %.1f)", Median(ms), *min, *max);
}
