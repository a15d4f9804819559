#include "common/messages/MessagePost.h"

#include "common/messages/MessageDatagram.h"
#include "common/messages/UnixSocketAddress.h"
#include "common/system/FileDescriptor.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace pindra {

namespace {

// A connected datagram socket, unlike an unconnected one, can wait for room in its peer's queue
// (poll reports it writable again) and learns at once when the peer is gone (ECONNREFUSED).
bool ConnectTo(int fd, const UnixSocketAddress &address)
{
    int result;
    do {
        result = ::connect(fd, address.get(), address.length);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// False when the deadline passed first.
bool WaitForRoom(int fd, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd watched{fd, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Errors and hang-ups show up in the next send.
        return ready != 0;
    }
}

bool SendWithinDeadline(int fd, const QByteArray &datagram)
{
    const QDeadlineTimer deadline(MaxPostWaitMs);
    for (;;) {
        const ssize_t sent =
            ::send(fd, datagram.constData(), size_t(datagram.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
            return sent == datagram.size();
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) // ECONNREFUSED: the window went away
            return false;
        if (deadline.hasExpired() || !WaitForRoom(fd, deadline))
            return false;
    }
}

} // namespace

bool PostWindowMessage(const WindowHandle &window, MessageNumber msg, qint64 wParam, qint64 lParam)
{
    if (window.isNull())
        return false;
    const std::optional<UnixSocketAddress> address = UnixSocketAddress::fromPath(window.socketPath());
    if (!address)
        return false;
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !ConnectTo(socket.get(), *address))
        return false;
    return SendWithinDeadline(socket.get(), EncodeMessageDatagram(PostedMessage{msg, wParam, lParam}));
}

} // namespace pindra
