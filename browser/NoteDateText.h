#pragma once

#include <QLocale>
#include <QString>

// A row's date line: the locale's short date, a space and its long time, the time left out when
// it is exactly midnight. The long time is given without a time zone, which only says where the
// tray host runs.
QString NoteDateText(double days, const QLocale &locale = QLocale::system());
// The same with the long time format worked out beforehand, for painting many rows.
QString NoteDateText(double days, const QLocale &locale, const QString &longTimeFormat);

// The locale's long time format without its time-zone fields.
QString LongTimeFormatWithoutZone(const QLocale &locale);
