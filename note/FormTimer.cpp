#include "note/FormTimer.h"

#include "common/system/Clock.h"
#include "note/NoteIcons.h"
#include "note/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>

using namespace pindra;

namespace {
constexpr int msecsPerMinute = 60 * 1000;
constexpr int msecsPerDay = 24 * 60 * msecsPerMinute;
} // namespace

int TimerLifetimeSeconds(const QTime &now, int hour, int minute)
{
    const qint64 nowMSecs = now.msecsSinceStartOfDay();
    const qint64 secondsPart = now.second() * 1000 + now.msec();
    const qint64 targetMSecs = (qint64(hour) * 60 + minute) * msecsPerMinute + secondsPart;
    const qint64 span = ((targetMSecs - nowMSecs) % msecsPerDay + msecsPerDay) % msecsPerDay;
    return int(span / msecsPerMinute) * 60;
}

TFormTimer::TFormTimer(SetTimerTarget target, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      target(std::move(target))
{
    setObjectName(QStringLiteral("FormTimer"));
    setWindowTitle(QStringLiteral("Set Timer"));
    setWindowIcon(TimerDialogIcon());
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(244, 92);
    CreateComponents();
}

void TFormTimer::CreateComponents()
{
    GroupBox1 = new QGroupBox(QStringLiteral(" Set: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 244, 57);

    Label1 = new QLabel(QStringLiteral("Time:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Right-aligned: a wider font lets the text grow to the left, never into the hour box.
    constexpr int label1Right = 56;
    const int label1Width = std::max(28, Label1->fontMetrics().horizontalAdvance(Label1->text()) + 1);
    Label1->setGeometry(label1Right - label1Width, 24, label1Width, Label1->sizeHint().height());

    SpinEditHour = new SpinEdit(-1, 24, GroupBox1);
    SpinEditHour->setObjectName(QStringLiteral("SpinEditHour"));
    // "Time:" stands before both boxes; screen readers need to tell them apart.
    SpinEditHour->setAccessibleName(QStringLiteral("Hour"));
    SpinEditHour->setGeometry(60, 22, 43, 22);

    LabelDots = new QLabel(QStringLiteral(":"), GroupBox1);
    LabelDots->setObjectName(QStringLiteral("LabelDots"));
    QFont bold = LabelDots->font();
    bold.setBold(true);
    LabelDots->setFont(bold);
    LabelDots->move(107, 24);
    LabelDots->adjustSize();

    SpinEditMin = new SpinEdit(-1, 60, GroupBox1);
    SpinEditMin->setObjectName(QStringLiteral("SpinEditMin"));
    SpinEditMin->setAccessibleName(QStringLiteral("Minute"));
    SpinEditMin->setGeometry(116, 22, 43, 22);

    CheckBoxMidnight = new QCheckBox(QStringLiteral("Midnight"), GroupBox1);
    CheckBoxMidnight->setObjectName(QStringLiteral("CheckBoxMidnight"));
    // At least the design width, wider when the font needs it, up to the group box's edge.
    const int midnightWidth = std::clamp(CheckBoxMidnight->sizeHint().width(), 65, 244 - 168 - 2);
    CheckBoxMidnight->setGeometry(168, 24, midnightWidth, 17);

    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(89, 64, 72, 23);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(166, 64, 72, 23);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, ButtonCancel, &QPushButton::click);

    connect(SpinEditHour, &SpinEdit::changed, this, &TFormTimer::SpinEditHourChange);
    connect(SpinEditMin, &SpinEdit::changed, this, &TFormTimer::SpinEditMinChange);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormTimer::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormTimer::ButtonCancelClick);
}

void TFormTimer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restore from the minimised state is spontaneous; only a real show refills the boxes.
    if (event->spontaneous())
        return;
    if (!shownBefore) {
        shownBefore = true;
        CentreOnScreen();
    }
    FormShow();
}

void TFormTimer::CentreOnScreen()
{
    const QScreen *onScreen = screen();
    if (!onScreen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(onScreen->geometry().center());
    move(frame.topLeft());
}

void TFormTimer::FormShow()
{
    const QTime now = Clock::currentDateTime().time();
    SpinEditHour->setValue(now.hour());
    SpinEditMin->setValue(now.minute());
}

void TFormTimer::SpinEditHourChange()
{
    const int hour = SpinEditHour->shownValue();
    CheckBoxMidnight->setChecked(hour == 24);
    // Each set runs this handler again, which clears the check box once more.
    if (hour == 24)
        SpinEditHour->setValue(0);
    if (hour == -1)
        SpinEditHour->setValue(23);
}

void TFormTimer::SpinEditMinChange()
{
    const int minute = SpinEditMin->shownValue();
    if (minute == 60)
        SpinEditMin->setValue(0);
    if (minute == -1)
        SpinEditMin->setValue(59);
}

void TFormTimer::ButtonOkClick()
{
    // Clicking OK takes the focus from a box before the click; committing here does the same
    // for a click that came without a focus change (keyboard, or a window that is not active).
    SpinEditHour->commitText();
    SpinEditMin->commitText();
    const QTime now = Clock::currentDateTime().time();
    // The check box moves the target to tomorrow, which leaves a time-of-day span unchanged.
    const int lifetime = TimerLifetimeSeconds(now, SpinEditHour->shownValue(), SpinEditMin->shownValue());
    if (target.applyLifetime)
        target.applyLifetime(lifetime);
    if (target.pressAlarmButton)
        target.pressAlarmButton();
    hide();
}

void TFormTimer::ButtonCancelClick()
{
    hide();
}
