#include "common/system/DeadlineInterrupt.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace pindra {

namespace {

// The signal fires again this long after the deadline, in case the caller took it just before it
// entered the blocking call, where it would otherwise wait on unbounded.
constexpr long RepeatNSecs = 1'000'000;

// A real-time signal that nothing else in the programs uses; the highest one is left alone, since
// debugging tools take it.
int InterruptSignal()
{
    return SIGRTMAX - 1;
}

void IgnoreInterrupt(int) {}

// 0, or the errno of installing the handler; without it the signal would end the process.
int InstallHandlerOnce()
{
    static std::once_flag installed;
    static int error = 0;
    std::call_once(installed, [] {
        struct sigaction action = {};
        action.sa_handler = IgnoreInterrupt; // without SA_RESTART: the blocking call fails with EINTR
        sigemptyset(&action.sa_mask);
        if (::sigaction(InterruptSignal(), &action, nullptr) != 0)
            error = errno;
    });
    return error;
}

timespec TimeSpec(qint64 nsecs)
{
    return timespec{static_cast<time_t>(nsecs / 1'000'000'000), static_cast<long>(nsecs % 1'000'000'000)};
}

} // namespace

DeadlineInterrupt::DeadlineInterrupt(QDeadlineTimer deadline)
{
    m_errorCode = InstallHandlerOnce();
    if (m_errorCode != 0 || deadline.isForever())
        return;
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, InterruptSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &interrupt, &m_previousMask);
    m_unblocked = true;

    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = InterruptSignal();
    event._sigev_un._tid = ::gettid(); // sigev_notify_thread_id, which glibc's headers do not name
    if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0) {
        m_errorCode = errno;
        return;
    }
    m_hasTimer = true;
    // A zero time would disarm the timer instead of firing it at once.
    const itimerspec when = {TimeSpec(RepeatNSecs),
                             TimeSpec(std::max<qint64>(deadline.remainingTimeNSecs(), 1))};
    if (::timer_settime(m_timer, 0, &when, nullptr) != 0)
        m_errorCode = errno;
}

DeadlineInterrupt::~DeadlineInterrupt()
{
    // A signal sent before the timer goes has been handled by the time the call returns, since the
    // signal is unblocked until then.
    if (m_hasTimer)
        ::timer_delete(m_timer);
    if (m_unblocked)
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

} // namespace pindra
