#pragma once

#include <QtGlobal>

// The window message by which another program can have one more note started.
constexpr quint32 WM_NEWNOTE = 2702;
constexpr qint64 NewNoteRequest = 14;

// Starts this program once more for a new-note request. Of two requests in a row only the first
// starts a note; any new-note message whose first parameter is not a request re-arms the switch.
class NewNoteSwitch
{
public:
    // Handles a new-note message (the second parameter is not used): a request while armed starts
    // this program once more, without arguments.
    void HandleNewNoteMessage(qint64 wParam);

    bool NewNoteToggle() const { return newNoteToggle_; }

private:
    bool newNoteToggle_ = true;
};
