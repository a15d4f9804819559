#pragma once

#include <QDeadlineTimer>
#include <csignal>
#include <ctime>

namespace pindra {

// Gives a blocking system call that has no time-out of its own (flock) a deadline: while it lives, the
// calling thread is sent a signal once the deadline has passed, and again every millisecond after, so
// that the call it is blocked in fails with EINTR. The signal (SIGRTMAX - 1) is caught by a handler
// that does nothing, installed at first use; only the calling thread is sent it, and only while armed,
// so other threads and later calls are not touched. Nothing stays behind: the timer is no descriptor
// and goes at destruction. A deadline of Forever arms nothing.
class DeadlineInterrupt
{
public:
    explicit DeadlineInterrupt(QDeadlineTimer deadline);
    ~DeadlineInterrupt();
    DeadlineInterrupt(const DeadlineInterrupt &) = delete;
    DeadlineInterrupt &operator=(const DeadlineInterrupt &) = delete;

    // 0, or the errno of a signal handler or timer that could not be set up; then the caller must not
    // block, since nothing would wake it.
    int errorCode() const { return m_errorCode; }

private:
    timer_t m_timer = {};
    bool m_hasTimer = false;
    bool m_unblocked = false;
    sigset_t m_previousMask = {};
    int m_errorCode = 0;
};

} // namespace pindra
