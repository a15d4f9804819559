#pragma once

#include <QString>

// The count of notes started and not yet closed, kept in the settings file's [NoteCount]
// Current, by which new notes stagger their windows. Each call is one read-and-write burst;
// a refused write raises IniWriteError. A value that is not a count (negative, written by
// hand) counts as 0, and the count saturates instead of overflowing.
void ResetNoteCounter(const QString &settingsFile);
void IncrementNoteCounter(const QString &settingsFile);
void DecrementNoteCounter(const QString &settingsFile);
