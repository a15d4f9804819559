/*
 * Converts local date and time to fractional day counts from 30 December 1899, and back.
 */
#include "common/settings/DayCount.h"

#include <cmath>

namespace pindra {

namespace {
constexpr qint64 MSecsPerDay = 24LL * 60 * 60 * 1000;
// Just outside 1 January 100 and 31 December 9999, the range such day counts have always covered.
constexpr double BeforeFirstDay = -657435.0;
constexpr double AfterLastDay = 2958466.0;

QDate DayZero()
{
    return QDate(1899, 12, 30);
}
} // namespace

double DateTimeToDays(const QDateTime &dt)
{
    // An invalid input gives 0.0, which is day zero at midnight.
    if (!dt.isValid())
        return 0.0;
    const QDateTime local = dt.toLocalTime();
    return LocalDateTimeToDays(local.date(), local.time());
}

double LocalDateTimeToDays(QDate date, QTime time)
{
    const auto wholeDays = static_cast<double>(DayZero().daysTo(date));
    const double timeOfDay = static_cast<double>(time.msecsSinceStartOfDay()) / MSecsPerDay;
    // Before day zero the fraction is subtracted, so 29 December 1899 06:00 gives -1 - 0.25 =
    // -1.25.
    return wholeDays >= 0 ? wholeDays + timeOfDay : wholeDays - timeOfDay;
}

QDateTime DaysToDateTime(double days)
{
    if (!std::isfinite(days) || days <= BeforeFirstDay || days >= AfterLastDay)
        return {};
    // trunc rounds toward zero, so -1.25 gives day -1 and a fraction of 0.25 day, which is
    // 21,600,000 ms or 06:00.
    const double wholeDays = std::trunc(days);
    qint64 dayIndex = static_cast<qint64>(wholeDays);
    qint64 msecs = std::llround(std::fabs(days - wholeDays) * MSecsPerDay);
    // E.g. 0.9999999999 rounds to 86,400,000 ms, which becomes 00:00 of day 1.
    if (msecs >= MSecsPerDay) { // rounding reached midnight of the next calendar day
        msecs -= MSecsPerDay;
        ++dayIndex;
    }
    return QDateTime(DayZero().addDays(dayIndex), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

} // namespace pindra
