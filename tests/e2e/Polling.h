#pragma once

#include <functional>

namespace e2e {

// Polls `condition` every `intervalMs` (handling Qt events in between) until it holds or
// `timeoutMs` has passed. Returns whether it held; it is checked once more at the deadline.
//
// Wait for what the test is about (a window, a process, a file's content), then check. The
// time-out only ends a test that would hang; it is no speed bound (those live in bench/), so
// be generous with it. To show that something does not happen, wait for a later event that
// could only come after it (a second click's note, the process having ended), not for a
// fixed time.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int intervalMs = 20);

} // namespace e2e
