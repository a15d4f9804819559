/*
 * Turns a drop-down entry and the current moment into an inclusive range of calendar days, or into
 * an accept-all or accept-none flag. Accepts converts a note's day count to a date and tests it
 * against that state.
 */
#include "browser/DateFilter.h"

#include "common/settings/DayCount.h"

#include <utility>

// The order matches the DateFilterEntry values, index for index.
QStringList DateFilterEntryTexts()
{
    return {QStringLiteral("This week"),          QStringLiteral("Previous week"),
            QStringLiteral("This month"),         QStringLiteral("Previous month"),
            QStringLiteral("This year"),          QStringLiteral("Previous year"),
            QStringLiteral("Specify date range"), QStringLiteral("Show all")};
}

QDateTime MonthsBack(const QDateTime &now, int months)
{
    // QDate::addMonths clamps the day to the length of the target month.
    return QDateTime(now.date().addMonths(-months), now.time());
}

namespace {
// Adjacent ranges share their boundary day: PreviousWeek ends on the day ThisWeek starts, and
// since both ends are inclusive, that day passes both filters.
std::pair<QDateTime, QDateTime> RollingRange(int entryIndex, const QDateTime &now)
{
    switch (entryIndex) {
    case ThisWeek:
        return {now.addDays(-7), now};
    case PreviousWeek:
        return {now.addDays(-14), now.addDays(-7)};
    case ThisMonth:
        return {MonthsBack(now, 1), now};
    case PreviousMonth:
        return {MonthsBack(now, 2), MonthsBack(now, 1)};
    case ThisYear:
        return {MonthsBack(now, 12), now};
    // Only PreviousYear reaches this, because the constructor handles every other index first.
    default: // PreviousYear
        return {MonthsBack(now, 24), MonthsBack(now, 12)};
    }
}
} // namespace

DateFilter::DateFilter(int entryIndex, const QDateTime &now, double rangeFrom, double rangeTo)
{
    if (entryIndex == ShowAll) {
        m_all = true;
        return;
    }
    if (entryIndex < 0 || entryIndex > ShowAll) {
        m_none = true;
        return;
    }
    // The ends are not reordered, so a from day later than the to day makes Accepts reject every
    // note.
    if (entryIndex == SpecifyDateRange) {
        m_from = pindra::DaysToDateTime(rangeFrom).date();
        m_to = pindra::DaysToDateTime(rangeTo).date();
    } else {
        const auto [from, to] = RollingRange(entryIndex, now);
        m_from = from.date();
        m_to = to.date();
    }
    // A range end that is no date (a broken settings value) lets nothing through.
    m_none = !m_from.isValid() || !m_to.isValid();
}

bool DateFilter::Accepts(double noteDate) const
{
    if (m_all)
        return true;
    if (m_none)
        return false;
    const QDate day = pindra::DaysToDateTime(noteDate).date();
    // A note date that converts to no valid day is rejected.
    return day.isValid() && m_from <= day && day <= m_to;
}
