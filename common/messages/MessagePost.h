#pragma once

#include "common/messages/PostedMessage.h"
#include "common/messages/WindowHandle.h"

namespace pindra {

// Hands one message to the window's queue and never waits: a full queue drops the message.
// Returns whether the system took it; a null handle or a window that is gone returns false.
bool PostWindowMessage(const WindowHandle &window, MessageNumber msg, qint64 wParam, qint64 lParam);

} // namespace pindra
