// Preloaded (LD_PRELOAD) into a helper program, this library interrupts the k-th call that changes a
// file, counted from the moment the program arms it: write, pwrite, ftruncate, fsync, fdatasync,
// fallocate, rename, unlink, and open with O_CREAT. The environment says what happens at that call:
//   PINDRA_INTERRUPT_AT_CALL  k (1 for the first call after arming)
//   PINDRA_INTERRUPT_ACTION   "kill" (SIGKILL in the middle of the call: a write puts down the first
//                             half of its bytes, anything else does not run; the default), "stop"
//                             (SIGSTOP before the call, which runs once the process is continued), or
//                             an errno number (the call fails with it instead of running)
// The program finds the functions below with dlsym, so it runs unchanged without this library.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum class Action { Kill, Stop, Fail };

std::atomic<bool> g_armed{false};
std::atomic<long> g_calls{0};
long g_interruptAt = 0;
Action g_action = Action::Kill;
int g_failError = 0;

template <typename Function> Function Real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

[[noreturn]] void Die()
{
    ::kill(::getpid(), SIGKILL);
    ::_exit(137); // not reached
}

// True when the caller must fail with errno set instead of making the call. tornWrite, when given,
// puts down part of a write before the process dies.
template <typename TornWrite> bool Interrupted(TornWrite tornWrite)
{
    if (!g_armed.load())
        return false;
    if (g_calls.fetch_add(1) + 1 != g_interruptAt)
        return false;
    switch (g_action) {
    case Action::Kill:
        tornWrite();
        Die();
    case Action::Stop:
        ::kill(::getpid(), SIGSTOP);
        return false;
    case Action::Fail:
        errno = g_failError;
        return true;
    }
    return false;
}

bool Interrupted()
{
    return Interrupted([] {});
}

bool Creates(int flags)
{
    return (flags & O_CREAT) != 0;
}

mode_t ModeArgument(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

void pindra_interrupter_arm()
{
    const char *at = std::getenv("PINDRA_INTERRUPT_AT_CALL");
    const char *action = std::getenv("PINDRA_INTERRUPT_ACTION");
    g_interruptAt = at ? std::atol(at) : 0;
    if (!action || std::strcmp(action, "kill") == 0) {
        g_action = Action::Kill;
    } else if (std::strcmp(action, "stop") == 0) {
        g_action = Action::Stop;
    } else {
        g_action = Action::Fail;
        g_failError = std::atoi(action);
    }
    g_calls.store(0);
    g_armed.store(true);
}

long pindra_interrupter_disarm()
{
    g_armed.store(false);
    return g_calls.load();
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (Creates(flags) && Interrupted())
        return -1;
    static const auto real = Real<int (*)(const char *, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (Creates(flags) && Interrupted())
        return -1;
    static const auto real = Real<int (*)(const char *, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (Creates(flags) && Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, const char *, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    if (Creates(flags) && Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, const char *, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

int creat(const char *path, mode_t mode)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(const char *, mode_t)>("creat");
    return real(path, mode);
}

ssize_t write(int fd, const void *data, size_t size)
{
    static const auto real = Real<ssize_t (*)(int, const void *, size_t)>("write");
    if (Interrupted([&] { real(fd, data, size / 2); }))
        return -1;
    return real(fd, data, size);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (Interrupted([&] { real(fd, data, size / 2, offset); }))
        return -1;
    return real(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite64");
    if (Interrupted([&] { real(fd, data, size / 2, offset); }))
        return -1;
    return real(fd, data, size, offset);
}

int ftruncate(int fd, off_t length)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

int ftruncate64(int fd, off_t length)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, off_t)>("ftruncate64");
    return real(fd, length);
}

int fsync(int fd)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int)>("fdatasync");
    return real(fd);
}

// posix_fallocate reports its failure as the return value, not in errno.
int posix_fallocate(int fd, off_t offset, off_t length)
{
    if (Interrupted())
        return errno;
    static const auto real = Real<int (*)(int, off_t, off_t)>("posix_fallocate");
    return real(fd, offset, length);
}

int posix_fallocate64(int fd, off_t offset, off_t length)
{
    if (Interrupted())
        return errno;
    static const auto real = Real<int (*)(int, off_t, off_t)>("posix_fallocate64");
    return real(fd, offset, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, int, off_t, off_t)>("fallocate");
    return real(fd, mode, offset, length);
}

int rename(const char *from, const char *to)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

int unlink(const char *path)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(const char *)>("unlink");
    return real(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    if (Interrupted())
        return -1;
    static const auto real = Real<int (*)(int, const char *, int)>("unlinkat");
    return real(folder, path, flags);
}

} // extern "C"
