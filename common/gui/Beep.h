#pragma once

#include "common/system/Seam.h"

namespace pindra {

// The desktop's default beep.
void DefaultBeep();
Seam<void()> &BeepSeam();

} // namespace pindra
