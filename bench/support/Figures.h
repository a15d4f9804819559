#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>

// Milliseconds since the timer started, finer than its whole-millisecond elapsed().
double ElapsedMs(const QElapsedTimer &timer);

// The middle value (the upper one of an even count), so that one slow moment of the machine does not
// move the figure; a default value when there is none.
template <typename T> T Median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? T() : values[values.size() / 2];
}

// "median  123.4 ms (min 100.0, max 150.0)", the form in which every benchmark reports its timings.
QString DescribeTimings(const QList<double> &ms);
