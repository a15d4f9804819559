#pragma once

#include <chrono>
#include <functional>

// Blocks the calling thread for the given time. The splash pause uses it so that clicks and
// messages made meanwhile queue up and are handled afterwards, in order.
void BlockingWait(std::chrono::milliseconds duration);

// Tests replace the wait with an observer; an empty function restores real waiting.
void SetBlockingWaitForTests(std::function<void(std::chrono::milliseconds)> wait);
