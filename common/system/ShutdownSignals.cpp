#include "common/system/ShutdownSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace pindra {

namespace {

constexpr int WatchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeFds[2] = {-1, -1};

// Async-signal-safe: one write, errno kept for the interrupted code.
void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

// What each watched signal did before we took it over, put back when the watcher goes.
struct sigaction previousActions[std::size(WatchedSignals)];
bool taken[std::size(WatchedSignals)] = {};

// A signal somebody chose to ignore (SIGHUP under nohup, SIGINT in a background job) stays ignored.
void takeSignals()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(WatchedSignals); ++i) {
        if (sigaction(WatchedSignals[i], nullptr, &previousActions[i]) != 0)
            continue;
        if (previousActions[i].sa_handler == SIG_IGN)
            continue;
        taken[i] = sigaction(WatchedSignals[i], &action, nullptr) == 0;
    }
}

void giveSignalsBack()
{
    for (std::size_t i = 0; i < std::size(WatchedSignals); ++i) {
        if (taken[i])
            sigaction(WatchedSignals[i], &previousActions[i], nullptr);
        taken[i] = false;
    }
}

void closePipe()
{
    for (int &fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

ShutdownSignals::ShutdownSignals(QObject *parent) : QObject(parent)
{
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readPendingSignals);
    takeSignals();
}

ShutdownSignals::~ShutdownSignals()
{
    if (!m_notifier)
        return;
    giveSignalsBack();
    delete m_notifier;
    closePipe();
}

void ShutdownSignals::readPendingSignals()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace pindra
