#pragma once

#include <functional>
#include <thread>

namespace pindra {

class MessageInbox;
class MessageSocket;

// Drains one window's socket on a thread of its own, so that messages keep being taken off the
// socket's short queue while the window's own thread is busy. Every well-formed message goes into the
// inbox in the order of arrival; wake is called (on the reader thread) whenever the inbox asks for a
// wake-up of the owning thread.
//
// The socket and the inbox must outlive the reader. Destroying the reader stops its thread promptly
// and waits for it to end, so that nothing touches the socket, the inbox or wake afterwards.
class MessageReader
{
public:
    MessageReader(MessageSocket &socket, MessageInbox &inbox, std::function<void()> wake);
    ~MessageReader();
    MessageReader(const MessageReader &) = delete;
    MessageReader &operator=(const MessageReader &) = delete;

    bool isRunning() const { return m_thread.joinable(); }

private:
    void run();
    bool waitForDatagrams();
    bool takePendingDatagrams();

    MessageSocket &m_socket;
    MessageInbox &m_inbox;
    const std::function<void()> m_wake;
    int m_stopFd = -1;    // an eventfd that tells the thread to end
    std::thread m_thread; // a plain thread: it runs no event loop, and its join is a visible hand-off
};

} // namespace pindra
