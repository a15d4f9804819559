#include "common/messages/MessageReader.h"

#include "common/messages/MessageInbox.h"
#include "common/messages/MessageSocket.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace pindra {

MessageReader::MessageReader(MessageSocket &socket, MessageInbox &inbox, std::function<void()> wake)
    : m_socket(socket), m_inbox(inbox), m_wake(std::move(wake))
{
    if (!m_socket.isValid())
        return;
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0)
        return;
    m_thread = std::thread([this] { run(); });
    ::pthread_setname_np(m_thread.native_handle(), "MessageReader");
}

MessageReader::~MessageReader()
{
    if (m_thread.joinable()) {
        // The thread waits either for the socket or the stop descriptor, or for room in the inbox.
        const std::uint64_t one = 1;
        while (::write(m_stopFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
        m_inbox.stop();
        m_thread.join();
    }
    if (m_stopFd >= 0)
        ::close(m_stopFd);
}

void MessageReader::run()
{
    while (waitForDatagrams() && takePendingDatagrams()) {
    }
}

// True when datagrams may be pending, false when the reader is to end.
bool MessageReader::waitForDatagrams()
{
    pollfd watched[2] = {{m_socket.descriptor(), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || watched[1].revents != 0)
            return false;
        return (watched[0].revents & POLLNVAL) == 0;
    }
}

// Takes everything the socket holds. False when the inbox was stopped meanwhile.
bool MessageReader::takePendingDatagrams()
{
    for (;;) {
        PostedMessage message;
        switch (m_socket.readOne(message)) {
        case MessageSocket::ReadResult::NothingPending:
            return true;
        case MessageSocket::ReadResult::Dropped:
            continue;
        case MessageSocket::ReadResult::Message:
            break;
        }
        bool wakeNeeded = false;
        if (!m_inbox.put(message, wakeNeeded))
            return false;
        if (wakeNeeded)
            m_wake();
    }
}

} // namespace pindra
