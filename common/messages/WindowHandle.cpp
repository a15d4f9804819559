#include "common/messages/WindowHandle.h"

#include "common/messages/RuntimeFolder.h"
#include "common/messages/UnixSocketAddress.h"
#include "common/messages/WindowSocketName.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pindra {

namespace {

enum class SocketState { Live, Stale, NotOurs };

// A datagram connect reaches a bound socket at once and is refused when nobody is bound any
// more (the process died without removing its file), whatever became of its process id.
SocketState ProbeWindowSocket(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != ::geteuid())
        return SocketState::NotOurs;
    const std::optional<UnixSocketAddress> address = UnixSocketAddress::fromPath(path);
    if (!address)
        return SocketState::NotOurs;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SocketState::NotOurs;
    int result;
    do {
        result = ::connect(fd, address->get(), address->length);
    } while (result != 0 && errno == EINTR);
    const int error = errno;
    ::close(fd);
    if (result == 0)
        return SocketState::Live;
    return error == ECONNREFUSED ? SocketState::Stale : SocketState::NotOurs;
}

std::vector<WindowSocketName> CandidatesNewestFirst(const QString &folder, const QString &key)
{
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("w.") + key + QStringLiteral(".*")},
                               QDir::AllEntries | QDir::System | QDir::Hidden, QDir::NoSort);
    std::vector<WindowSocketName> candidates;
    for (const QString &file : files) {
        std::optional<WindowSocketName> name = WindowSocketName::parse(file);
        if (name && name->key == key)
            candidates.push_back(std::move(*name));
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const WindowSocketName &a, const WindowSocketName &b) { return a.isNewerThan(b); });
    return candidates;
}

} // namespace

WindowHandle FindTopLevelWindow(const QString &className, const QString &caption)
{
    const QString folder = PindraRuntimeFolder();
    if (folder.isEmpty())
        return {};
    for (const WindowSocketName &name : CandidatesNewestFirst(folder, WindowKey(className, caption))) {
        const QString path = folder + u'/' + name.fileName();
        switch (ProbeWindowSocket(path)) {
        case SocketState::Live:
            return WindowHandle(path);
        case SocketState::Stale:
            // Left behind by a process that ended abruptly; nobody can ever receive there again.
            ::unlink(QFile::encodeName(path).constData());
            break;
        case SocketState::NotOurs:
            break;
        }
    }
    return {};
}

} // namespace pindra
