/*
 * Builds a row's date line from a day count and a locale, with the time-zone letters taken out of
 * the long time format.
 */
#include "browser/NoteDateText.h"

#include "common/settings/DayCount.h"

#include <QDateTime>

QString LongTimeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        // Quoted text is literal, so a 't' between quotes stays; the quote marks themselves are
        // kept.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result.append(c);
    }
    // Collapses the spaces the removed field leaves, so "HH:mm:ss t" becomes "HH:mm:ss".
    return result.simplified();
}

QString NoteDateText(double days, const QLocale &locale)
{
    return NoteDateText(days, locale, LongTimeFormatWithoutZone(locale));
}

QString NoteDateText(double days, const QLocale &locale, const QString &longTimeFormat)
{
    const QDateTime dateTime = pindra::DaysToDateTime(days);
    const QString date = locale.toString(dateTime.date(), QLocale::ShortFormat);
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(dateTime.time(), longTimeFormat);
}
