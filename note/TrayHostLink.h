#pragma once

#include "common/messages/PostedMessage.h"
#include "common/messages/WindowHandle.h"

// The registered numbers of the three messages shared with the tray host.
struct NoteMessageNumbers
{
    pindra::MessageNumber settings = 0;
    pindra::MessageNumber incCount = 0;
    pindra::MessageNumber decCount = 0;
};

// What the note program knows of the tray host: the numbers of the messages they share, and the
// host's main window, looked up once at program start.
class TrayHostLink
{
public:
    // Registers "PindraSettings", "PindraIncCount" and "PindraDecCount", in that order.
    void RegisterNoteMessages();
    // Looks the tray host up by its class name and caption; finds nothing when no host runs.
    void FindTrayHostWindow();

    const NoteMessageNumbers &RegisteredMessages() const { return registeredMessages_; }
    // Null when no host was running at program start.
    pindra::WindowHandle TrayHostWindow() const { return trayHostWindow_; }
    bool HostFound() const { return !trayHostWindow_.isNull(); }

    // Posting does nothing when no host was found, or when it has ended since.
    void PostIncCount() const;
    void PostDecCount() const;

private:
    void PostToTrayHost(pindra::MessageNumber msg, qint64 wParam, qint64 lParam) const;

    NoteMessageNumbers registeredMessages_;
    pindra::WindowHandle trayHostWindow_;
};

// [NoteCount] Current of the shared settings file, 0 when missing.
int ReadNoteCount();
