#pragma once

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

private:
    int m_fd = -1;
};

} // namespace pindra
