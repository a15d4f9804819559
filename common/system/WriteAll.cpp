/*
 * Both writers share one loop that hands the write function the count written so far. WriteAll
 * ignores that count and lets write move the position, and WriteAllAt adds it to its fixed offset.
 */
#include "common/system/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace pindra {

namespace {
template <typename WriteSome> int WriteInSteps(QByteArrayView bytes, WriteSome writeSome)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done = writeSome(bytes.data() + written, static_cast<size_t>(bytes.size() - written),
                                       static_cast<off_t>(written));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (done == 0)
            return EIO;
        written += done;
    }
    return 0;
}
} // namespace

int WriteAll(int fd, QByteArrayView bytes)
{
    return WriteInSteps(bytes,
                        [fd](const char *data, size_t size, off_t) { return ::write(fd, data, size); });
}

int WriteAllAt(int fd, QByteArrayView bytes, off_t offset)
{
    return WriteInSteps(bytes, [fd, offset](const char *data, size_t size, off_t done) {
        // For example, with offset 100 and 30 bytes already written, the next pwrite starts at
        // 130.
        return ::pwrite(fd, data, size, offset + done);
    });
}

} // namespace pindra
