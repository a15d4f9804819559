#pragma once

#include "common/messages/PostedMessage.h"

#include <functional>

namespace pindra {

// The application-wide message hook: it sees every message posted to any MessageWindow of this
// process before the window does; setting handled = true keeps the message from the window.
using MessageHook = std::function<void(PostedMessage &msg, bool &handled)>;

// Replaces any earlier hook; an empty function removes it.
void SetApplicationMessageHook(MessageHook hook);

// Passes message through the installed hook; true when the hook marked it handled.
bool RunApplicationMessageHook(PostedMessage &message);

} // namespace pindra
