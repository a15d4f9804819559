#include "common/messages/UnixSocketAddress.h"

#include <QFile>
#include <cstddef>
#include <cstring>

namespace pindra {

std::optional<UnixSocketAddress> UnixSocketAddress::fromPath(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    UnixSocketAddress result;
    // A path must leave room for its terminating NUL; an embedded NUL would name another file.
    if (encoded.isEmpty() || encoded.contains('\0') ||
        size_t(encoded.size()) >= sizeof result.address.sun_path)
        return std::nullopt;
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path, encoded.constData(), size_t(encoded.size()));
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(encoded.size()) + 1);
    return result;
}

} // namespace pindra
