#pragma once

#include <functional>

namespace pindra {

// The desktop's default beep. Tests replace it with an observer; an empty function restores it.
void DefaultBeep();
void SetBeepForTests(std::function<void()> beep);

} // namespace pindra
