#pragma once

#include "common/messages/PostedMessage.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace pindra {

// The messages a window's reader thread has taken from its socket and its owning thread has not
// delivered yet, oldest first. The reader puts messages in; the owning thread takes them out one at a
// time, woken by one queued wake-up call at a time.
//
// The inbox is bounded: when it is full the reader waits for room instead of dropping a message, the
// socket's own queue then fills up and senders learn that the window takes nothing more for now.
class MessageInbox
{
public:
    explicit MessageInbox(std::size_t capacity = DefaultCapacity) : m_capacity(capacity) {}
    MessageInbox(const MessageInbox &) = delete;
    MessageInbox &operator=(const MessageInbox &) = delete;

    // Enough for every message a busy program could plausibly be sent, small enough (a few MiB) that
    // a runaway sender cannot exhaust this process's memory.
    static constexpr std::size_t DefaultCapacity = 65536;

    // Reader side. Waits while the inbox is full, until there is room or stop() was called; false when
    // stopped (the message is then not kept). wakeNeeded is set when the caller must schedule a
    // wake-up on the owning thread: no wake-up is outstanding yet.
    bool put(const PostedMessage &message, bool &wakeNeeded);

    // Ends every wait in put(), now and later.
    void stop();

    struct Taken
    {
        PostedMessage message;
        bool moreWaiting = false; // the caller must schedule the next wake-up
    };
    // Owning thread, in its wake-up call: the oldest message, or nothing when the inbox is empty.
    // While more messages wait, the outstanding wake-up passes on to the one the caller schedules.
    std::optional<Taken> take();

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::deque<PostedMessage> m_messages;
    bool m_wakeOutstanding = false;
    bool m_stopped = false;
};

} // namespace pindra
