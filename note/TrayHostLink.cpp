#include "note/TrayHostLink.h"

#include "common/messages/HostProtocol.h"
#include "common/settings/IniFile.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageRegistry.h"
#include "common/paths/Paths.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace pindra;

NoteMessageNumbers RegisteredMessages;
WindowHandle TrayHostWindow;

void RegisterNoteMessages()
{
    RegisteredMessages.settings = RegisterMessageName(HostProtocol::SettingsMessage);
    RegisteredMessages.incCount = RegisterMessageName(HostProtocol::IncCountMessage);
    RegisteredMessages.decCount = RegisterMessageName(HostProtocol::DecCountMessage);
}

void FindTrayHostWindow()
{
    TrayHostWindow = FindTopLevelWindow(HostProtocol::HostWindowClass, HostProtocol::HostWindowCaption);
}

void PostToTrayHost(MessageNumber msg, qint64 wParam, qint64 lParam)
{
    if (!TrayHostWindow.isNull() && msg != 0)
        PostWindowMessage(TrayHostWindow, msg, wParam, lParam);
}

int ReadNoteCount()
{
    return IniFile(GetSharedSettingsFileName())
        .ReadInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), 0);
}

int WaitForNoteCount(int countBefore, bool hostRunning, const std::function<int()> &readCount,
                     std::chrono::milliseconds limit, std::chrono::milliseconds pollInterval)
{
    int count = readCount();
    if (!hostRunning)
        return count;
    const QDeadlineTimer deadline(limit);
    while (count == countBefore && !deadline.hasExpired()) {
        QThread::msleep(static_cast<unsigned long>(pollInterval.count()));
        count = readCount();
    }
    return count;
}
