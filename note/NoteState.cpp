#include "note/NoteState.h"

#include "note/AgeTransparency.h"
#include "note/TickCatchUp.h"

#include <algorithm>

namespace {
// Each fade step takes this much alpha away; the fade ends at or below fadeEndAlpha.
constexpr int fadeStep = 4;
constexpr int fadeEndAlpha = 5;
} // namespace

bool NoteState::TypeButtonToggled(NoteType type, bool nowPressed)
{
    if (type == NoteType::Custom) {
        const bool replacesAnotherType = nowPressed && pressedType_ && *pressedType_ != NoteType::Custom;
        pressedType_ = nowPressed ? std::optional<NoteType>(NoteType::Custom) : std::nullopt;
        return replacesAnotherType;
    }
    if (nowPressed) {
        pressedType_ = type;
        return true;
    }
    if (pressedType_ == type)
        pressedType_.reset();
    return false;
}

bool NoteState::setMaximum(int maximum)
{
    if (maximum < minimum())
        return false;
    maximum_ = maximum;
    return setPosition(position_);
}

bool NoteState::setPosition(int position)
{
    const int clamped = std::clamp(position, minimum(), maximum_);
    if (clamped == position_)
        return false;
    position_ = clamped;
    return true;
}

void NoteState::StartCountdown(qint64 nowMSecs)
{
    countedUpToMSecs_ = nowMSecs;
}

bool NoteState::Tick(qint64 nowMSecs)
{
    const int seconds = SecondsToCatchUp(countedUpToMSecs_, nowMSecs);
    // The part of a second left over stays for the next tick, so late ticks add up; ticks that came
    // early start counting from now.
    countedUpToMSecs_ = std::min(countedUpToMSecs_ + qint64(seconds) * 1000, nowMSecs);
    if (closeRequested_)
        return false;
    // From the end on the clamp leaves the position where it is, and nothing changes.
    const bool changed = position_ > 1 && setPosition(position_ - seconds);
    selectionStart_ = position_;
    return changed;
}

bool NoteState::FollowAge()
{
    if (alarmMode_)
        return false;
    alpha_ = AlphaForAge(position_, maximum_);
    return position_ <= AgeSliderEnd;
}

bool NoteState::FadeStep()
{
    alpha_ = std::max(alpha_ - fadeStep, 0);
    return alpha_ > fadeEndAlpha;
}
