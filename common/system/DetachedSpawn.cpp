#include "common/system/DetachedSpawn.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace pindra {

namespace {

int PidFdOpen(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

bool KernelHasPidFds()
{
    static const bool has = [] {
        const int fd = PidFdOpen(::getpid());
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }();
    return has;
}

// Collects the child when it ends: its pidfd turns readable then.
void CollectWhenEnded(pid_t pid, int pidFd)
{
    auto *ended = new QSocketNotifier(pidFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(ended, &QSocketNotifier::activated, ended, [ended, pid, pidFd] {
        ended->setEnabled(false);
        ::waitpid(pid, nullptr, WNOHANG);
        ::close(pidFd);
        ended->deleteLater();
    });
}

// Every signal back at its default and none blocked: the child must not inherit what the caller
// ignores (SIGPIPE, SIGXFSZ) or blocks.
bool SetChildSignals(posix_spawnattr_t &attributes)
{
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    return posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
           posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
           posix_spawnattr_setflags(&attributes,
                                    POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
}

} // namespace

bool SpawnDetached(const QString &program, const QStringList &arguments)
{
    // The pidfd is watched by the main thread's event loop.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread() ||
        !KernelHasPidFds())
        return QProcess::startDetached(program, arguments);

    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        encoded.append(argument.toLocal8Bit());
    QList<char *> argv;
    for (QByteArray &text : encoded)
        argv.append(text.data());
    argv.append(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    pid_t pid = 0;
    // glibc reports a program that cannot run (missing, not executable) here, and collects that child.
    const bool started = SetChildSignals(attributes) &&
                         posix_spawn(&pid, argv.front(), nullptr, &attributes, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    if (!started)
        return false;

    const int pidFd = PidFdOpen(pid);
    if (pidFd >= 0)
        CollectWhenEnded(pid, pidFd);
    else // out of descriptors: a thread of its own waits for the child instead
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace pindra
