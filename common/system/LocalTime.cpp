#include "common/system/LocalTime.h"

#include <ctime>

namespace pindra {

void ReloadLocalTimeZone()
{
    ::tzset();
}

std::optional<LocalDateTime> LocalTimeOf(qint64 msecsSinceEpoch)
{
    // Whole seconds rounded down, so that times before 1970 keep their milliseconds forward.
    const qint64 millis = ((msecsSinceEpoch % 1000) + 1000) % 1000;
    const auto seconds = static_cast<time_t>((msecsSinceEpoch - millis) / 1000);
    struct tm local = {};
    if (!::localtime_r(&seconds, &local))
        return std::nullopt;
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second reads as the last second of its minute.
    const QTime time(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(millis));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return LocalDateTime{date, time};
}

} // namespace pindra
