// Alarm mode: the note's sound and the set-timer dialog.
#include "common/gui/ErrorReport.h"
#include "note/FormNote.h"
#include "note/FormTimer.h"
#include "note/NoteProcess.h"

#include <QToolButton>

using namespace pindra;

void TFormNote::ToolButtonAlertClick()
{
    // The click has toggled alarm mode already (and the state has followed the button).
    RunReportingErrors(this, [this] { SaveNoteParams(noteFileName_); });
}

void TFormNote::CheckAudioVersion()
{
    process_.alarm.CheckAudioVersion(this);
}

void TFormNote::DoAlert()
{
    // The sound starts once its file is open, if the alarm is still sounding by then.
    process_.alarm.DoAlert(this, [this] { return state_.AlarmDue() && !exitRequested_; });
}

void TFormNote::CloseAudio()
{
    process_.alarm.CloseAudio();
}

void TFormNote::SettoTime1Click()
{
    QPointer<TFormTimer> &FormTimer = process_.FormTimer;
    if (!FormTimer) {
        SetTimerTarget target{[this](int seconds) {
                                  RestartClock(seconds);
                                  ScheduleRecord();
                              },
                              // setChecked, unlike a click, leaves the alarm button's handler out.
                              [this] { ToolButtonAlert->setChecked(true); }};
        // Owned by this window: the dialog must not outlive the note it changes.
        FormTimer = new TFormTimer(std::move(target), this);
    }
    // Not modal: the note keeps counting down while the dialog is open.
    FormTimer->show();
    FormTimer->raise();
    FormTimer->activateWindow();
}
