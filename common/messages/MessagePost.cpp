#include "common/messages/MessagePost.h"

#include "common/messages/MessageDatagram.h"
#include "common/messages/UnixSocketAddress.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace pindra {

bool PostWindowMessage(const WindowHandle &window, MessageNumber msg, qint64 wParam, qint64 lParam)
{
    if (window.isNull())
        return false;
    const std::optional<UnixSocketAddress> address = UnixSocketAddress::fromPath(window.socketPath());
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const QByteArray datagram = EncodeMessageDatagram(PostedMessage{msg, wParam, lParam});
    ssize_t sent;
    do {
        sent = ::sendto(fd, datagram.constData(), size_t(datagram.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                        address->get(), address->length);
    } while (sent < 0 && errno == EINTR);
    ::close(fd);
    return sent == datagram.size();
}

} // namespace pindra
