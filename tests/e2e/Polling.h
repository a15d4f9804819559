#pragma once

#include <functional>

namespace e2e {

// Polls `condition` every `intervalMs` (handling Qt events in between) until it holds or
// `timeoutMs` has passed. Returns whether it held; it is checked once more at the deadline.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int intervalMs = 20);

} // namespace e2e
