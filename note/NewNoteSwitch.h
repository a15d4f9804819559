#pragma once

#include <QtGlobal>

// The window message by which another program can have one more note started.
constexpr quint32 WM_NEWNOTE = 2702;
constexpr qint64 NewNoteRequest = 14;

// Re-armed by any new-note message whose first parameter is not a request, so that of two
// requests in a row only the first starts a note.
extern bool NewNoteToggle;

// Handles a new-note message (the second parameter is not used): a request while armed starts
// this program once more, without arguments.
void HandleNewNoteMessage(qint64 wParam);
