/*
 * Builds the date range dialog by hand: two month calendars side by side in a group box, a label
 * centred over each, and OK and Cancel under the group's right end, with the dialog fixed to the
 * size that results. The calendars' size is the design size widened to what Qt's calendar asks
 * for, and every later position is computed from it, so the layout follows the calendars. SetRange
 * and the two getters convert between the list's day counts and the calendars' dates, dropping any
 * time of day on the way in and using midnight on the way out.
 */
#include "browser/FormDateRangePicker.h"

#include "common/settings/DayCount.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TFormDateRangePicker *FormDateRangePicker = nullptr;

namespace {
constexpr QSize DesignCalendar(191, 154);
// Leaves a band above the calendars for the labels, which are placed at 24.
constexpr int CalendarTop = 43;
constexpr int CalendarGap = 6;
constexpr int Margin = 8;
constexpr QSize ButtonSize(75, 25);

// The dialog's font, which its controls take as well.
QFont DialogFont()
{
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    return font;
}

QDate DateOf(double days)
{
    return pindra::DaysToDateTime(days).date();
}

double DaysOf(const QDate &date)
{
    return pindra::DateTimeToDays(QDateTime(date, QTime(0, 0)));
}

// The month calendar's arrow buttons show icons only, and its day table, which has the keyboard,
// has no name of its own; screen readers need both.
void NameCalendarParts(QCalendarWidget *calendar)
{
    if (auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setAccessibleName(QStringLiteral("Previous month"));
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setAccessibleName(QStringLiteral("Next month"));
    if (auto *days = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(calendar->accessibleName());
}
} // namespace

// The design's places, except that Qt's month calendar needs more room than the design gives it:
// the calendars take what they need and the dialog grows around them.
TFormDateRangePicker::TFormDateRangePicker(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDateRangePicker"));
    setWindowTitle(QStringLiteral("Please select a date range"));
    setFont(DialogFont());

    auto *groupBox1 = new QGroupBox(QStringLiteral(" Date range: "), this);
    groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_monthCalendarFrom = new QCalendarWidget(groupBox1);
    m_monthCalendarFrom->setObjectName(QStringLiteral("MonthCalendarFrom"));
    m_monthCalendarTo = new QCalendarWidget(groupBox1);
    m_monthCalendarTo->setObjectName(QStringLiteral("MonthCalendarTo"));
    // Named as the labels above them read.
    m_monthCalendarFrom->setAccessibleName(QStringLiteral("From"));
    m_monthCalendarTo->setAccessibleName(QStringLiteral("To"));
    // The design size is a floor: with a minimum hint 250 wide both calendars become 250 wide and
    // the To calendar starts at 8 + 250 + 6 = 264.
    const QSize calendar = DesignCalendar.expandedTo(m_monthCalendarFrom->minimumSizeHint());
    for (QCalendarWidget *month : {m_monthCalendarFrom, m_monthCalendarTo}) {
        month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Runs after the calendars' accessible names are set, because it copies that name onto the
        // day table.
        NameCalendarParts(month);
    }
    m_monthCalendarFrom->setGeometry(QRect(QPoint(Margin, CalendarTop), calendar));
    m_monthCalendarTo->setGeometry(
        QRect(QPoint(Margin + calendar.width() + CalendarGap, CalendarTop), calendar));

    auto *label1 = new QLabel(QStringLiteral("From"), groupBox1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->adjustSize();
    // Centred on the calendar's middle column, whatever width the label's text needs.
    label1->move(m_monthCalendarFrom->geometry().center().x() - label1->width() / 2, 24);
    auto *label2 = new QLabel(QStringLiteral("To"), groupBox1);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->adjustSize();
    label2->move(m_monthCalendarTo->geometry().center().x() - label2->width() / 2, 24);

    // right() is the last pixel column, hence the +1; with 191-wide calendars the To calendar
    // spans 205 to 395, so the group is 404 wide.
    const int groupWidth = m_monthCalendarTo->geometry().right() + 1 + Margin;
    // With the design height: 43 + 154 + 11 = 208.
    const int groupHeight = CalendarTop + calendar.height() + 11;
    groupBox1->setGeometry(0, 0, groupWidth, groupHeight);

    auto *buttonOK = new QPushButton(QStringLiteral("OK"), this);
    buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    auto *button1 = new QPushButton(QStringLiteral("Cancel"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    const int buttonsTop = groupHeight + 6;
    // Cancel ends a margin inside the group's right edge and OK sits 6 to its left: with the
    // design sizes Cancel is at 321 and OK at 240.
    button1->setGeometry(QRect(QPoint(groupWidth - Margin - ButtonSize.width(), buttonsTop), ButtonSize));
    buttonOK->setGeometry(QRect(QPoint(button1->x() - 6 - ButtonSize.width(), buttonsTop), ButtonSize));
    connect(buttonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(button1, &QPushButton::clicked, this, &QDialog::reject);

    // Fixed, since nothing here moves the controls on a resize: 405 by 214 + 25 + 8 = 247 with the
    // design sizes.
    setFixedSize(groupWidth + 1, buttonsTop + ButtonSize.height() + Margin);
}

void TFormDateRangePicker::SetRange(double from, double to)
{
    m_monthCalendarFrom->setSelectedDate(DateOf(from));
    m_monthCalendarTo->setSelectedDate(DateOf(to));
}

double TFormDateRangePicker::RangeFrom() const
{
    // A From set with a time of day comes back as midnight of that date.
    return DaysOf(m_monthCalendarFrom->selectedDate());
}

double TFormDateRangePicker::RangeTo() const
{
    return DaysOf(m_monthCalendarTo->selectedDate());
}
