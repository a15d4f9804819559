#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace pindra {

// Owns one POSIX file descriptor and closes it on every way out of a scope; ownership moves with it.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

    // Hands the descriptor over to the caller, who closes it.
    int release() noexcept { return std::exchange(m_fd, -1); }

    // Closes the descriptor held so far and takes fd instead.
    void reset(int fd = -1) noexcept
    {
        const int previous = std::exchange(m_fd, fd);
        if (previous >= 0 && previous != fd)
            ::close(previous);
    }

    // Closes now and tells how that went: 0 or the errno. Some file systems report a failed write
    // only here. EINTR counts as closed (Linux always frees the descriptor).
    int close() noexcept
    {
        const int fd = release();
        if (fd < 0 || ::close(fd) == 0 || errno == EINTR)
            return 0;
        return errno;
    }

private:
    int m_fd = -1;
};

} // namespace pindra
