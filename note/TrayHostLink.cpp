/*
 * Keeps the registered message numbers and the tray host's window, and posts count increments and
 * decrements to that window, each with 1 as its first value. Posting needs RegisterNoteMessages
 * and FindTrayHostWindow to have run first; otherwise it does nothing.
 */
#include "note/TrayHostLink.h"

#include "common/messages/HostProtocol.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageRegistry.h"
#include "common/paths/Paths.h"
#include "common/settings/HostSettingsFile.h"

using namespace pindra;

void TrayHostLink::RegisterNoteMessages()
{
    registeredMessages_.settings = RegisterMessageName(HostProtocol::SettingsMessage);
    registeredMessages_.incCount = RegisterMessageName(HostProtocol::IncCountMessage);
    registeredMessages_.decCount = RegisterMessageName(HostProtocol::DecCountMessage);
}

void TrayHostLink::FindTrayHostWindow()
{
    trayHostWindow_ = FindTopLevelWindow(HostProtocol::HostWindowClass, HostProtocol::HostWindowCaption);
}

void TrayHostLink::PostIncCount() const
{
    PostToTrayHost(registeredMessages_.incCount, 1, 0);
}

void TrayHostLink::PostDecCount() const
{
    PostToTrayHost(registeredMessages_.decCount, 1, 0);
}

void TrayHostLink::PostToTrayHost(MessageNumber msg, qint64 wParam, qint64 lParam) const
{
    // A zero number, the default before RegisterNoteMessages, or a null window skips the post.
    if (!trayHostWindow_.isNull() && msg != 0)
        PostWindowMessage(trayHostWindow_, msg, wParam, lParam);
}

int ReadNoteCount()
{
    return NoteCountSettings::Load(IniFile(GetSharedSettingsFileName()).Read()).current;
}
