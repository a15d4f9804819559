#pragma once

#include "note/NoteTypes.h"

#include <QtGlobal>
#include <optional>

// The note's state apart from its window, so that its rules hold (and can be checked) without one:
// which type button is pressed, the note's clock, how far the countdown has counted, the window's
// alpha, alarm mode and whether the note was trashed. The window drives it and shows what it holds.
//
// The clock is the age slider's range and position, in seconds: the minimum is always AgeSliderEnd,
// the maximum is the note's lifetime, and the position is AgeSliderEnd plus the remaining seconds. A
// new position is clamped into the range; a maximum below the minimum is ignored, and one below the
// position pulls the position down. The setters return whether the position really changed: that
// is the slider's change event, to which the note reacts (FollowAge).
class NoteState
{
public:
    // The type whose button is pressed; none after a click released the pressed one.
    std::optional<NoteType> pressedType() const { return pressedType_; }
    // The click has toggled the type's button, which is now pressed or not; returns whether the
    // type's look and lifetime are to be applied. A standard type is applied whenever its button
    // gets pressed; Custom only when it replaces another type, so that a click while no type is
    // pressed only presses it. Releasing the pressed button leaves no type pressed.
    bool TypeButtonToggled(NoteType type, bool nowPressed);
    // A note that comes back presses the type it had, without applying the type's look again.
    void RestorePressedType(std::optional<NoteType> type) { pressedType_ = type; }

    int minimum() const { return AgeSliderEnd; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    bool setMaximum(int maximum);
    bool setPosition(int position);
    // Kept up with the position by the countdown; it does not limit the position.
    int selectionStart() const { return selectionStart_; }
    qint64 remainingSeconds() const { return qint64(position_) - AgeSliderEnd; }

    // The countdown counts from nowMSecs on the boot clock.
    void StartCountdown(qint64 nowMSecs);
    // A tick of the countdown at nowMSecs: unless the note was trashed, the position falls by the
    // whole seconds since the last tick (after a suspend or a stalled event loop, all of them) and
    // the selection start follows it. Returns whether the position changed.
    bool Tick(qint64 nowMSecs);
    // The alarm sounds at this tick: alarm mode is on and the note's time is up.
    bool AlarmDue() const { return alarmMode_ && position_ <= AgeSliderEnd; }

    // The layered window's alpha, 0 (transparent) to 255 (opaque).
    int alpha() const { return alpha_; }
    // For a position that changed: outside alarm mode the alpha follows the note's age, and the
    // note's time being up ends it; in alarm mode the note keeps its look and stays. Returns whether
    // the note ends.
    bool FollowAge();
    // One step of a trashed note's fade-out; returns whether the fade goes on.
    bool FadeStep();

    bool alarmMode() const { return alarmMode_; }
    void setAlarmMode(bool on) { alarmMode_ = on; }

    // The user has trashed the note: the countdown stops and the fade-out is pending or running.
    bool closeRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }

private:
    // The design: Yellow pressed, the slider from 10 to 300 at 300, the window fully transparent.
    std::optional<NoteType> pressedType_ = NoteType::Yellow;
    int maximum_ = 300;
    int position_ = 300;
    int selectionStart_ = 255;
    qint64 countedUpToMSecs_ = 0;
    int alpha_ = 0;
    bool alarmMode_ = false;
    bool closeRequested_ = false;
};
