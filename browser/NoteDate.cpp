#include "browser/NoteDate.h"

#include "common/settings/DayCount.h"

double NoteDateFromFileTime(const QDateTime &fileTime)
{
    const QDateTime local = fileTime.toLocalTime();
    const QTime time = local.time();
    const QTime evenSeconds(time.hour(), time.minute(), time.second() & ~1);
    return pindra::DateTimeToDays(QDateTime(local.date(), evenSeconds));
}
