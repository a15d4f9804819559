#pragma once

#include <functional>

namespace pindra {

// An action that runs when the process ends through exit() with the stack still standing: Qt ends the
// program that way when its X server goes away, and neither the event loop nor any destructor on the
// stack runs then. It runs on the thread that set it, and only when exit() is called on that thread;
// at most once. Setting an empty action clears it (a window clears its action when it goes).
//
// Exit handlers run in the reverse order of their registration, mixed with the destruction of
// function-local statics: whatever the action uses must have been made before the action is set.
void SetLastExitAction(std::function<void()> action);

} // namespace pindra
