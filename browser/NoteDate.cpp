#include "browser/NoteDate.h"

#include "common/settings/DayCount.h"

#include <QFileInfo>

double NoteDateFromFileTime(const QDateTime &fileTime)
{
    const QDateTime local = fileTime.toLocalTime();
    const QTime time = local.time();
    const QTime evenSeconds(time.hour(), time.minute(), time.second() & ~1);
    return pindra::DateTimeToDays(QDateTime(local.date(), evenSeconds));
}

std::optional<double> NoteFileDate(const QString &path)
{
    const QFileInfo info(path);
    // Qt reads the birth time with statx; file systems without one leave it invalid.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    if (!created.isValid())
        return std::nullopt;
    return NoteDateFromFileTime(created);
}
