#pragma once

#include <QDialog>

class QCalendarWidget;

// The small modal dialog in which the notes list's date range is picked on two month calendars.
// It relates nothing: a From later than To is returned as it is.
class TFormDateRangePicker : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDateRangePicker(QWidget *parent = nullptr);

    // Day counts; only their dates count.
    void SetRange(double from, double to);
    double RangeFrom() const;
    double RangeTo() const;

    QCalendarWidget *MonthCalendarFrom() const { return m_monthCalendarFrom; }
    QCalendarWidget *MonthCalendarTo() const { return m_monthCalendarTo; }

private:
    QCalendarWidget *m_monthCalendarFrom = nullptr;
    QCalendarWidget *m_monthCalendarTo = nullptr;
};

// The one dialog, while it exists; the notes list creates and frees it around each use.
extern TFormDateRangePicker *FormDateRangePicker;
