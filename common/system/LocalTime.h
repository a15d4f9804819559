#pragma once

#include <QDate>
#include <QTime>
#include <QtGlobal>
#include <optional>

namespace pindra {

// A moment as the local wall clock shows it.
struct LocalDateTime
{
    QDate date;
    QTime time;
};

// Takes in the local time zone as it is now (the TZ variable or the system's zone file), for the
// conversions that follow.
void ReloadLocalTimeZone();

// The local wall-clock time of a moment, by the zone last taken in: what Qt's local time gives,
// without looking at the zone's file again on every call, so that converting the times of a
// hundred thousand files stays cheap on any thread. None when the C library cannot convert it.
std::optional<LocalDateTime> LocalTimeOf(qint64 msecsSinceEpoch);

} // namespace pindra
