#pragma once

#include <QString>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>

namespace pindra {

// The address of a Unix socket file, ready for bind, connect and sendto.
struct UnixSocketAddress
{
    sockaddr_un address{};
    socklen_t length = 0;

    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&address); }

    // Empty when path is empty, holds a NUL byte or does not fit into a socket address.
    static std::optional<UnixSocketAddress> fromPath(const QString &path);
};

} // namespace pindra
