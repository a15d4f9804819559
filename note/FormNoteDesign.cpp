// The note window's components and their design-time settings.
#include "common/gui/ClickingButtonAccessible.h"
#include "common/messages/MessageWindow.h"
#include "common/settings/ColorRef.h"
#include "note/AgeSlider.h"
#include "note/CountdownLabel.h"
#include "note/FormNote.h"
#include "note/FrameDragHandler.h"
#include "note/NoteCountWatch.h"
#include "note/TextSaveTimer.h"
#include "note/TrayHostLink.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

using namespace pindra;

namespace {

constexpr QSize designClientSize(322, 124);
constexpr QSize minimumWindowSize(322, 88);
constexpr QSize toolButtonSize(23, 22);

QFont VerdanaFont(bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

QWidget *CreateToolBar(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *toolBar = new QWidget(parent);
    toolBar->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(toolBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    toolBar->setGeometry(geometry);
    return toolBar;
}

} // namespace

QToolButton *TFormNote::AddToolButton(QWidget *toolBar, const char *name, const QString &hint, bool checkable)
{
    // A screen reader's "Toggle" must run the click handlers, as the mouse's click does.
    auto *button = new ClickingToolButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(toolButtonSize);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    button->setToolTip(hint);
    // The buttons show icons only: screen readers need a name. The hint is one unless the
    // caller gives a shorter name and keeps the hint as the description.
    button->setAccessibleName(hint);
    // Tool bar buttons take no focus: the keyboard stays in the text box, as on the designed note.
    button->setFocusPolicy(Qt::NoFocus);
    auto *layout = static_cast<QHBoxLayout *>(toolBar->layout());
    layout->insertWidget(layout->count() - 1, button);
    return button;
}

void TFormNote::CreateComponents()
{
    setObjectName(QStringLiteral("FormNote"));
    setWindowTitle(QStringLiteral("FormNote"));
    // A tool window stays off the taskbar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(designClientSize);
    setMinimumSize(minimumWindowSize);
    setAutoFillBackground(true);
    SetWindowColor(ColorFromColorRef(YellowNote.paper));

    LabelRemaningTime = new CountdownLabel(this);
    LabelRemaningTime->setObjectName(QStringLiteral("LabelRemaningTime"));
    // A fixed size: a new text then only repaints the label, without asking the window to lay out
    // again, which it would otherwise do at every tick of the countdown.
    LabelRemaningTime->setFixedSize(146, 16);
    LabelRemaningTime->move(5, 5);
    LabelRemaningTime->setFont(VerdanaFont(true));
    QPalette labelPalette = LabelRemaningTime->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    LabelRemaningTime->setPalette(labelPalette);
    // The label is part of the window's own surface: presses on it move the window.
    LabelRemaningTime->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It fills itself with the paper it inherits from the window (the same solid colour the window
    // would paint under it), so a new time repaints the label alone, not the window beneath it.
    LabelRemaningTime->setAutoFillBackground(true);
    // Its name stays the time it shows, which screen readers hear change; this says what it is.
    LabelRemaningTime->setAccessibleDescription(QStringLiteral("Time left"));

    TrackBarAlpha = new AgeSlider(this);
    TrackBarAlpha->setObjectName(QStringLiteral("TrackBarAlpha"));
    TrackBarAlpha->setGeometry(184, -1, 116, 27);
    TrackBarAlpha->setToolTip(QStringLiteral("Note's age"));
    TrackBarAlpha->control()->setAccessibleName(TrackBarAlpha->toolTip());
    ShowClock(); // the design range, 10 to 300 at 300

    ToolBarAlarm = CreateToolBar(this, "ToolBarAlarm", QRect(75, 1, 23, 22));
    ToolButtonAlert = AddToolButton(ToolBarAlarm, "ToolButtonAlert", QStringLiteral("Alarm mode"), true);

    ToolBarTypes = CreateToolBar(this, "ToolBarTypes", QRect(97, 1, 92, 22));
    ToolButtonYellow = AddToolButton(ToolBarTypes, "ToolButtonYellow", QStringLiteral("Yellow = 3h"), true);
    ToolButtonGreen = AddToolButton(ToolBarTypes, "ToolButtonGreen", QStringLiteral("Green = 24h"), true);
    ToolButtonRed = AddToolButton(ToolBarTypes, "ToolButtonRed", QStringLiteral("Red = 1h"), true);
    ToolButtonCustom = AddToolButton(ToolBarTypes, "ToolButtonCustom", QStringLiteral("Custom"), true);
    // A type is named by its colour; the hint with its lifetime is the description.
    const auto nameType = [](QToolButton *button, const QString &colour) {
        button->setAccessibleDescription(button->toolTip());
        button->setAccessibleName(colour);
    };
    nameType(ToolButtonYellow, QStringLiteral("Yellow"));
    nameType(ToolButtonGreen, QStringLiteral("Green"));
    nameType(ToolButtonRed, QStringLiteral("Red"));
    ShowPressedType(); // Yellow, as designed

    ToolBarClose = CreateToolBar(this, "ToolBarClose", QRect(298, 1, 23, 22));
    ToolButtonClose = AddToolButton(ToolBarClose, "ToolButtonClose", QStringLiteral("Close"), false);
    // The button trashes the note; its hint only says "Close".
    ToolButtonClose->setAccessibleDescription(QStringLiteral("Trash this note"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(6, 26, 311, 92);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setFont(VerdanaFont(false));
    SetMemoColor(ColorFromColorRef(YellowNote.paper));
    SetMemoFontColor(Qt::black);
    Memo->installEventFilter(this);
    Memo->setAccessibleName(QStringLiteral("Note text"));
    // Tab leaves the text box for the age slider, as on the designed note; otherwise the keyboard
    // could never reach the slider.
    Memo->setTabChangesFocus(true);
    // The text box, not the slider before it, has the keyboard when the note opens.
    Memo->setFocus();

    Timer1s = new QTimer(this);
    Timer1s->setObjectName(QStringLiteral("Timer1s"));
    Timer1s->setInterval(1000);
    // A coarse timer may fire late by several percent, which adds up over a note's hours.
    Timer1s->setTimerType(Qt::PreciseTimer);
    Timer10ms = new QTimer(this);
    Timer10ms->setObjectName(QStringLiteral("Timer10ms"));
    Timer10ms->setInterval(50);

    // A drag of the window or a burst of clicks is written once, a moment after it settles.
    RecordTimer = new QTimer(this);
    RecordTimer->setObjectName(QStringLiteral("RecordTimer"));
    RecordTimer->setInterval(1000);
    RecordTimer->setSingleShot(true);

    textSaveTimer_ = new TextSaveTimer([this] { MemoKeyUp(); }, this);

    NoteMessageWindow = new MessageWindow(QStringLiteral("TFormNote"), QStringLiteral("FormNote"), this);
    NoteMessageWindow->setObjectName(QStringLiteral("NoteMessageWindow"));
    noteCountWatch_ = new NoteCountWatch(ReadNoteCount, this);

    CreatePopupMenu();
    // No frame of its own: presses on the window's surface resize or move it.
    new FrameDragHandler(this);

    // The tool bars overlap the slider's ends; their buttons must stay clickable.
    ToolBarAlarm->raise();
    ToolBarTypes->raise();
    ToolBarClose->raise();

    anchors_.anchor(TrackBarAlpha, Qt::TopEdge | Qt::RightEdge);
    anchors_.anchor(ToolBarAlarm, Qt::TopEdge | Qt::RightEdge);
    anchors_.anchor(ToolBarTypes, Qt::TopEdge | Qt::RightEdge);
    anchors_.anchor(ToolBarClose, Qt::TopEdge | Qt::RightEdge);
    anchors_.anchor(Memo, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    connect(TrackBarAlpha, &AgeSlider::moved, this, [this](int position) {
        SetAgePosition(position);
        ScheduleRecord();
    });
    connect(ToolButtonYellow, &QToolButton::clicked, this, &TFormNote::ToolButtonYellowClick);
    connect(ToolButtonGreen, &QToolButton::clicked, this, &TFormNote::ToolButtonGreenClick);
    connect(ToolButtonRed, &QToolButton::clicked, this, &TFormNote::ToolButtonRedClick);
    connect(ToolButtonCustom, &QToolButton::clicked, this, &TFormNote::ToolButtonCustomClick);
    // Alarm mode is the alarm button's pressed state, whether a click or the set-timer dialog
    // pressed it.
    connect(ToolButtonAlert, &QToolButton::toggled, this, [this](bool on) {
        state_.setAlarmMode(on);
        ScheduleRecord();
    });
    connect(ToolButtonAlert, &QToolButton::clicked, this, &TFormNote::ToolButtonAlertClick);
    connect(ToolButtonClose, &QToolButton::clicked, this, &TFormNote::ButtonCloseClick);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TFormNote::MemoChanged);
    connect(Timer1s, &QTimer::timeout, this, &TFormNote::Timer1sTimer);
    connect(Timer10ms, &QTimer::timeout, this, &TFormNote::Timer10msTimer);
    connect(RecordTimer, &QTimer::timeout, this, &TFormNote::RecordTimerTimer);
    connect(NoteMessageWindow, &MessageWindow::messageReceived, this, &TFormNote::NoteMessageReceived);
    connect(noteCountWatch_, &NoteCountWatch::settled, this, &TFormNote::PlaceForNoteCount);

    // The native window exists from now on, so every alpha value reaches it, the full one included
    // (a window created at full opacity would carry no opacity value at all).
    ApplyAlpha(); // fully transparent until the clock first moves
    winId();
}
