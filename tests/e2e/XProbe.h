#pragma once

#include <QByteArray>
#include <QString>

namespace e2e {

// Direct questions to an X server, for the few things no command-line tool answers reliably.

// True when a client can connect to `display` (e.g. ":7").
bool displayAnswers(const QString &display);

// True when the selection (e.g. "_NET_SYSTEM_TRAY_S0") has an owner on `display`; a system
// tray owns that selection once it accepts icons.
bool selectionHasOwner(const QString &display, const QByteArray &selection);

} // namespace e2e
