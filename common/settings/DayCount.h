#pragma once

#include <QDateTime>

namespace pindra {

// Dates in the settings files are day counts: whole days since 30 December 1899 (local time) plus the
// time of day as a fraction. Before that day the whole part counts backwards while the fraction
// still gives the time of day (-1.25 is 29 December 1899, 06:00).
double DateTimeToDays(const QDateTime &dt);
// The same for a local date and time of day, taken as they are.
double LocalDateTimeToDays(QDate date, QTime time);

// An invalid QDateTime for counts that are not finite or lie outside the years 100..9999.
QDateTime DaysToDateTime(double days);

} // namespace pindra
