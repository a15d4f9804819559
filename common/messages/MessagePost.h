#pragma once

#include "common/messages/PostedMessage.h"
#include "common/messages/WindowHandle.h"

namespace pindra {

// Hands one message to the window's queue; the receiver handles it later, the sender never waits for
// that. Returns whether the message was taken; a null handle or a window that is gone returns false
// at once.
//
// The one wait: the socket queue of a live window holds only a few datagrams (net.unix.max_dgram_qlen)
// until its reader thread has taken them off, and a sender in a tight loop can outrun that thread.
// Then the post waits for room, for at most MaxPostWaitMs, and gives the message up (returns false)
// only when the window still has no room by then: its process is stopped, or so flooded that it
// holds back. A window that goes away meanwhile ends the wait at once.
constexpr int MaxPostWaitMs = 250;

bool PostWindowMessage(const WindowHandle &window, MessageNumber msg, qint64 wParam, qint64 lParam);

} // namespace pindra
