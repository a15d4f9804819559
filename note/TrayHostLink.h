#pragma once

#include "common/messages/PostedMessage.h"
#include "common/messages/WindowHandle.h"

#include <chrono>
#include <functional>

// What the note program knows of the tray host: one note per process, so one of each.

// The registered numbers of the three messages shared with the tray host.
struct NoteMessageNumbers
{
    pindra::MessageNumber settings = 0;
    pindra::MessageNumber incCount = 0;
    pindra::MessageNumber decCount = 0;
};
extern NoteMessageNumbers RegisteredMessages;

// The tray host's main window, looked up once at program start; null when no host was running.
extern pindra::WindowHandle TrayHostWindow;

// Registers "PindraSettings", "PindraIncCount" and "PindraDecCount", in that order.
void RegisterNoteMessages();

// Looks the tray host up by its class name and caption and keeps it in TrayHostWindow.
void FindTrayHostWindow();

// Posting to a null handle or to a host that has ended does nothing.
void PostToTrayHost(pindra::MessageNumber msg, qint64 wParam, qint64 lParam);

// [NoteCount] Current of the shared settings file, 0 when missing.
int ReadNoteCount();

// The host counts a new note when it gets to its message. When a host is running, give it a moment:
// poll readCount until it differs from countBefore or limit has passed, and return the last value read.
// Without a host nothing will count the note, so the value is read once.
int WaitForNoteCount(int countBefore, bool hostRunning, const std::function<int()> &readCount,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(300),
                     std::chrono::milliseconds pollInterval = std::chrono::milliseconds(5));
