#include "note/FormNote.h"

#include "common/gui/ErrorReport.h"
#include "common/gui/MessageBox.h"
#include "common/system/Clock.h"
#include "common/system/LastExitAction.h"
#include "note/AgeSlider.h"
#include "note/CountdownLabel.h"
#include "note/NoteProcess.h"
#include "note/RemainingTime.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace pindra;

namespace {
constexpr int hintDisplayMilliseconds = 10000;
} // namespace

TFormNote::TFormNote(NoteProcess &process, const QString &noteFileArgument, QWidget *parent)
    : QWidget(parent), process_(process), noteFileArgument_(noteFileArgument)
{
    CreateComponents();
    FormCreate();
    WatchScreens();
}

TFormNote::~TFormNote()
{
    FormDestroy();
}

void TFormNote::FormCreate()
{
    for (QWidget *child : findChildren<QWidget *>()) {
        if (!child->toolTip().isEmpty())
            child->setToolTipDuration(hintDisplayMilliseconds);
    }
    // Read before the host can count this note, so LoadSettings can tell when it has.
    if (process_.host.HostFound())
        noteCountBeforeIncrement_ = ReadNoteCount();
    process_.host.PostIncCount();
    process_.host.RegisterNoteMessages();
    ToolBarClose->move(width() - ToolBarClose->width() - 2, ToolBarClose->y());
    anchors_.anchor(ToolBarClose, Qt::TopEdge | Qt::RightEdge);
    LoadSettings();
    ClaimNewNoteFileName();
    SetIcons();
    CheckAudioVersion();
    if (process_.restored)
        ApplyRestoreRecord(*process_.restored);
    if (!noteFileArgument_.isEmpty())
        OpenNoteFile(noteFileArgument_);
    UpdateRemainingTimeLabel();
    state_.StartCountdown(Clock::elapsedMSecs());
    Timer1s->start();
    // The first record (or a restored note's first under its new start) once the note is up.
    recording_ = true;
    ScheduleRecord();
}

void TFormNote::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    SaveTextBeforeEnd();
    if (exitActionSet_)
        SetLastExitAction({});
    Timer1s->stop();
    Timer10ms->stop();
    EndRecord();
    process_.host.PostDecCount();
    RunReportingErrors(this, settingsSaveFailure_, [this] { SaveSettings(); });
    CloseAudio();
}

QString TFormNote::mSec2Time(quint32 mSec)
{
    if (mSec == 0xFFFFFFFF)
        mSec = 0;
    return RemainingTimeText(mSec / 1000);
}

void TFormNote::UpdateRemainingTimeLabel()
{
    const qint64 remainingMs = state_.remainingSeconds() * 1000;
    // Lifetimes beyond 49 days do not fit the 32-bit milliseconds; show their seconds directly rather
    // than a wrapped-around time.
    if (remainingMs >= 0 && remainingMs < 0xFFFFFFFF)
        LabelRemaningTime->setText(mSec2Time(quint32(remainingMs)));
    else
        LabelRemaningTime->setText(
            RemainingTimeText(quint64(std::max<qint64>(state_.remainingSeconds(), 0))));
}

void TFormNote::Timer1sTimer()
{
    // The boot clock runs on through a suspend but never steps: after a suspend or a stalled event
    // loop the note still ends, and sounds, on time, and setting the wall clock (by hand or by NTP)
    // neither ends notes nor lengthens them.
    if (state_.Tick(Clock::elapsedMSecs()))
        AgeChanged();
    if (state_.AlarmDue())
        DoAlert();
}

void TFormNote::Timer10msTimer()
{
    if (state_.closeRequested() && !exitRequested_) {
        // The whole fade runs in this one event; each step is painted before the next.
        bool fading = true;
        while (fading) {
            fading = state_.FadeStep();
            ApplyAlpha();
            repaint();
        }
        endsForGood_ = true;
        MenuExitClick();
    }
    UpdateRemainingTimeLabel();
    // The label follows the clock by itself (AgeChanged), so until the note is trashed there is
    // nothing to do here; an idle note then wakes once a second instead of twenty times.
    Timer10ms->stop();
}

void TFormNote::StartFadeTimer()
{
    if (!exitRequested_ && !Timer10ms->isActive())
        Timer10ms->start();
}

void TFormNote::SetAgeMaximum(int maximum)
{
    if (state_.setMaximum(maximum))
        AgeChanged();
    else
        ShowClock();
}

void TFormNote::SetAgePosition(int position)
{
    if (state_.setPosition(position))
        AgeChanged();
}

void TFormNote::RestartClock(int lifetimeSeconds)
{
    SetAgeMaximum(lifetimeSeconds);
    SetAgePosition(state_.maximum());
}

// The age slider's change event: the position really moved, by the program or by the user.
void TFormNote::AgeChanged()
{
    ShowClock();
    TrackBarAlphaChange();
    // The label follows the clock at once; the 50 ms timer is then only needed for the fade.
    UpdateRemainingTimeLabel();
}

void TFormNote::ShowClock()
{
    TrackBarAlpha->showClock(state_.minimum(), state_.maximum(), state_.position());
}

void TFormNote::TrackBarAlphaChange()
{
    // In alarm mode the note keeps its look and stays at its end until it is trashed.
    const bool timeIsUp = state_.FollowAge();
    ApplyAlpha();
    if (timeIsUp) {
        endsForGood_ = true;
        MenuExitClick();
    }
}

void TFormNote::ApplyAlpha()
{
    setWindowOpacity(state_.alpha() / 255.0);
}

void TFormNote::ButtonCloseClick()
{
    state_.RequestClose();
    StartFadeTimer();
}

void TFormNote::MenuExitClick()
{
    if (exitRequested_)
        return;
    exitRequested_ = true;
    // Nothing may hold up the note's end (a logout waits for it): a box that is open closes, and
    // no new one opens, also not for a failed save of the settings on the way out.
    MessageBox::setProgramEnding();
    SaveTextBeforeEnd();
    Timer1s->stop();
    Timer10ms->stop();
    emit exitRequested();
}

void TFormNote::closeEvent(QCloseEvent *event)
{
    // Closed by the desktop (Alt+F4, session end): end at once, without the fade.
    event->accept();
    MenuExitClick();
}

void TFormNote::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    anchors_.apply();
    ScheduleRecord();
}
