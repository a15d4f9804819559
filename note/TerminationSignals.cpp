/*
 * A handler for SIGTERM, SIGINT and SIGHUP writes one byte into a process-wide non-blocking pipe.
 * A socket notifier on the read end wakes the event loop, which drains the pipe and emits
 * terminationRequested. The destructor restores the default actions before it closes the pipe.
 */
#include "note/TerminationSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array caughtSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only do async-signal-safe work: it writes one byte into a pipe that the event loop
// watches (the self-pipe trick).
int signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int)
{
    // The handler saves and restores errno because write may change it under the code the signal
    // interrupted.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void ClosePipe()
{
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // An already open pipe means another instance exists; this one then stays inactive.
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : caughtSignals)
        ::sigaction(signalNumber, &action, nullptr);
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignals);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : caughtSignals)
        ::sigaction(signalNumber, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ClosePipe();
}

void TerminationSignals::readPendingSignals()
{
    // Several signals may have arrived; one request covers them all.
    char buffer[64];
    // Because the read end is non-blocking, the loop ends once the pipe is empty instead of
    // waiting.
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    emit terminationRequested();
}
