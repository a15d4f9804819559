/*
 * Tells a live window socket from a stale one without blocking. It first checks with lstat that
 * the file is a socket owned by this user, then connects a fresh datagram socket to that path and
 * classifies the result.
 */
#include "common/messages/WindowSocketProbe.h"

#include "common/messages/UnixSocketAddress.h"
#include "common/system/FileDescriptor.h"

#include <QFile>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

WindowSocketState ProbeWindowSocket(const QString &path)
{
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link to someone's socket is reported as NotOurs,
    // never as Live or Stale.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != ::geteuid())
        return WindowSocketState::NotOurs;
    const std::optional<UnixSocketAddress> address = UnixSocketAddress::fromPath(path);
    if (!address)
        return WindowSocketState::NotOurs;
    const FileDescriptor probe(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (probe.get() < 0)
        return WindowSocketState::NotOurs;
    int result;
    do {
        result = ::connect(probe.get(), address->get(), address->length);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return WindowSocketState::Live;
    // Only ECONNREFUSED counts as stale. Any other failure, for example the file vanishing between
    // lstat and connect, leaves the file alone.
    return errno == ECONNREFUSED ? WindowSocketState::Stale : WindowSocketState::NotOurs;
}

} // namespace pindra
