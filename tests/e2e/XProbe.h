#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace e2e {

// Direct questions to an X server, for the few things no command-line tool answers reliably.

// True when a client can connect to `display` (e.g. ":7").
bool displayAnswers(const QString &display);

// True when the selection (e.g. "_NET_SYSTEM_TRAY_S0") has an owner on `display`; a system
// tray owns that selection once it accepts icons.
bool selectionHasOwner(const QString &display, const QByteArray &selection);

// Sends the window a _NET_WM_PING, as a window manager does to find a frozen program, and answers
// how many milliseconds its program took to send it back; none when no answer came in timeoutMs.
// A program answers only from its UI thread, so this measures how long that thread is held up.
std::optional<int> pingRoundTripMs(const QString &display, quint32 window, int timeoutMs);

} // namespace e2e
