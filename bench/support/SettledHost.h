#pragma once

#include <QString>

// Writes the tray host's settings file into a fresh home before the host starts, so the host
// does not welcome a new user: the settings window that opens on a first run would stay open,
// and its blinking text cursor would be measured as the idle host's work.
bool WriteSettledHostSettings(const QString &configFolder);
