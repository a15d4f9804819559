#include "common/messages/MessageSocket.h"

#include "common/messages/MessageDatagram.h"
#include "common/messages/UnixSocketAddress.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace pindra {

namespace {

// Room for the sender's credentials and for a few descriptors a hostile sender might attach.
constexpr size_t ControlBufferSize = CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int));

// Reads the sender's credentials and closes every descriptor that came along, so that a
// sender cannot make this process hold its files. True when the sender is this user.
bool TakeControlMessages(msghdr &header)
{
    bool fromThisUser = false;
    for (cmsghdr *control = CMSG_FIRSTHDR(&header); control; control = CMSG_NXTHDR(&header, control)) {
        if (control->cmsg_level != SOL_SOCKET)
            continue;
        const size_t payload = control->cmsg_len - CMSG_LEN(0);
        if (control->cmsg_type == SCM_CREDENTIALS && payload >= sizeof(ucred)) {
            ucred credentials{};
            std::memcpy(&credentials, CMSG_DATA(control), sizeof credentials);
            fromThisUser = credentials.uid == ::getuid();
        } else if (control->cmsg_type == SCM_RIGHTS) {
            for (size_t i = 0; i + sizeof(int) <= payload; i += sizeof(int)) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(control) + i, sizeof fd);
                ::close(fd);
            }
        }
    }
    return fromThisUser;
}

} // namespace

MessageSocket::MessageSocket(const QString &path)
{
    const std::optional<UnixSocketAddress> address = UnixSocketAddress::fromPath(path);
    if (!address)
        return;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::bind(fd, address->get(), address->length) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_path = path;
}

MessageSocket::~MessageSocket()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

MessageSocket::ReadResult MessageSocket::readOne(PostedMessage &message)
{
    if (m_fd < 0)
        return ReadResult::NothingPending;

    // One byte more than a datagram, so that a longer one shows up as too long.
    char data[MessageDatagramSize + 1];
    iovec buffer{data, sizeof data};
    alignas(cmsghdr) char control[ControlBufferSize];
    msghdr header{};
    header.msg_iov = &buffer;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;

    ssize_t got;
    do {
        got = ::recvmsg(m_fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC | MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::NothingPending : ReadResult::Dropped;

    const bool fromThisUser = TakeControlMessages(header);
    if (!fromThisUser || (header.msg_flags & MSG_TRUNC) || got != MessageDatagramSize)
        return ReadResult::Dropped;
    const std::optional<PostedMessage> decoded = DecodeMessageDatagram(QByteArrayView(data, got));
    if (!decoded)
        return ReadResult::Dropped;
    message = *decoded;
    return ReadResult::Message;
}

} // namespace pindra
