#pragma once

#include <QString>

namespace pindra {

// Two desktop sessions of one user share the runtime folder; each session's programs must find
// only each other. A session is told apart by its display.

// "x11:<DISPLAY>" (without a screen number: ":0.0" is ":0"), or "wayland:<WAYLAND_DISPLAY>" where
// there is no X display; empty when there is neither. Only ever hashed into names, never a path.
QString SessionDisplayName();

// 22 characters of base64url, the same for the same display in every process, for names in the
// runtime folder: whatever the display's name holds, it cannot lead a path elsewhere.
QString SessionKey();

} // namespace pindra
