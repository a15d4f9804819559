#include "note/TrayHostLink.h"

#include "common/messages/HostProtocol.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageRegistry.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"

#include <QDeadlineTimer>
#include <QThread>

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
    if (!trayHostWindow_.isNull() && msg != 0)
        PostWindowMessage(trayHostWindow_, msg, wParam, lParam);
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
