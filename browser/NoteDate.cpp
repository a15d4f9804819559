/*
 * Turns a file time into a note's day count in local time, cut to even seconds; without a local
 * time it falls back to UTC, uncut.
 */
#include "browser/NoteDate.h"

#include "common/settings/DayCount.h"
#include "common/system/LocalTime.h"

#include <QDateTime>

double NoteDateFromFileTime(qint64 fileMSecs)
{
    const std::optional<pindra::LocalDateTime> local = pindra::LocalTimeOf(fileMSecs);
    if (!local)
        return pindra::DateTimeToDays(QDateTime::fromMSecsSinceEpoch(fileMSecs, Qt::UTC));
    // Clearing the low bit of the seconds turns 37 into 36.
    const QTime evenSeconds(local->time.hour(), local->time.minute(), local->time.second() & ~1);
    return pindra::LocalDateTimeToDays(local->date, evenSeconds);
}
