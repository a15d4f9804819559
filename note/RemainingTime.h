#pragma once

#include <QString>
#include <QtGlobal>

// "H:MM:SS" for a number of seconds; the hours get at least two digits and as many more as they need.
QString RemainingTimeText(quint64 seconds);
