#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>

// The entries of the notes list's date filter, in the order of its drop-down.
enum DateFilterEntry {
    ThisWeek = 0,
    PreviousWeek = 1,
    ThisMonth = 2,
    PreviousMonth = 3,
    ThisYear = 4,
    PreviousYear = 5,
    SpecifyDateRange = 6,
    ShowAll = 7,
};

QStringList DateFilterEntryTexts();

// now moved back by whole calendar months, the day clamped to the target month, the time kept.
QDateTime MonthsBack(const QDateTime &now, int months);

// Which note dates one filter entry accepts at one moment. The ranges roll back from now; only
// calendar days count, both ends included.
class DateFilter
{
public:
    // rangeFrom and rangeTo are the "Specify date range" ends as day counts.
    DateFilter(int entryIndex, const QDateTime &now, double rangeFrom, double rangeTo);

    bool Accepts(double noteDate) const;
    bool AcceptsAll() const { return m_all; }
    bool AcceptsNone() const { return m_none; }

private:
    QDate m_from;
    QDate m_to;
    bool m_all = false;
    bool m_none = false;
};
