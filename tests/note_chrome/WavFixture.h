#pragma once

#include <QString>

// Writes a sound file for the alarm tests: a square-wave tone of the given length, 8-bit mono
// at 8000 Hz, so that even a long sound stays small.
bool WriteToneWav(const QString &path, double seconds);
