/*
 * A bounded queue guarded by one mutex, in which put() waits on m_room until there is room or
 * stop() was called. m_wakeOutstanding keeps at most one wake-up scheduled: put() asks for one
 * only when none is outstanding, and take() keeps it outstanding while messages remain, clearing
 * it once the queue is empty.
 */
#include "common/messages/MessageInbox.h"

namespace pindra {

bool MessageInbox::put(const PostedMessage &message, bool &wakeNeeded)
{
    std::unique_lock lock(m_mutex);
    // Example: with capacity 2 and two messages held, put() waits until take() pops one.
    m_room.wait(lock, [this] { return m_stopped || m_messages.size() < m_capacity; });
    wakeNeeded = false;
    // Once stopped, the message is dropped even if there is room.
    if (m_stopped)
        return false;
    m_messages.push_back(message);
    if (!m_wakeOutstanding) {
        m_wakeOutstanding = true;
        wakeNeeded = true;
    }
    return true;
}

void MessageInbox::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_room.notify_all();
}

std::optional<MessageInbox::Taken> MessageInbox::take()
{
    std::unique_lock lock(m_mutex);
    // Clearing the flag here makes the next put() ask for a fresh wake-up.
    if (m_messages.empty()) {
        m_wakeOutstanding = false;
        return std::nullopt;
    }
    // Measured before the pop: only a full inbox can have a reader waiting in put(), so only then
    // is it notified.
    const bool wasFull = m_messages.size() >= m_capacity;
    Taken taken{m_messages.front(), false};
    m_messages.pop_front();
    // The wake-up being handled stays "outstanding" when the caller schedules the next one at once.
    taken.moreWaiting = !m_messages.empty();
    m_wakeOutstanding = taken.moreWaiting;
    lock.unlock();
    if (wasFull)
        m_room.notify_one();
    return taken;
}

} // namespace pindra
