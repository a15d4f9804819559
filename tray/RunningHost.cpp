#include "tray/RunningHost.h"

#include "common/messages/HostProtocol.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageRegistry.h"
#include "common/messages/WindowHandle.h"

using namespace pindra;

bool HandRequestToRunningHost(HostRequest request)
{
    // The lookup probes each socket it finds and passes over those nobody listens on.
    const WindowHandle host =
        FindTopLevelWindow(HostProtocol::HostWindowClass, HostProtocol::HostWindowCaption);
    if (host.isNull())
        return false;
    const MessageNumber message = RegisterMessageName(HostRequestMessageName(request));
    return message != 0 && PostWindowMessage(host, message, 0, 0);
}
