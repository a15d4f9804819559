#include "common/text/InPlaceWrite.h"

#include "common/system/WriteAll.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
bool IsOutOfSpace(int errorCode)
{
    return errorCode == ENOSPC || errorCode == EDQUOT || errorCode == EFBIG || errorCode == EIO;
}

// -1 when the descriptor is not a regular file.
off_t RegularFileSize(int fd)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
}

void MarkChanged(int fd)
{
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    if (::clock_gettime(CLOCK_REALTIME, &times[1]) != 0)
        return;
    // Refused for a file of another owner, which then keeps the time its writes gave it.
    [[maybe_unused]] const int marked = ::futimens(fd, times);
}
} // namespace

int WriteContent(int fd, QByteArrayView bytes)
{
    const off_t oldSize = RegularFileSize(fd);
    if (oldSize < 0)
        return EINVAL;
    const auto newSize = static_cast<off_t>(bytes.size());
    if (newSize > oldSize) {
        const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (error != 0 && IsOutOfSpace(error)) {
            // Gives back what the claim may have taken; the claim's failure is the one to report.
            [[maybe_unused]] const int shrunk = ::ftruncate(fd, oldSize);
            return error;
        }
    }
    if (const int error = WriteAllAt(fd, bytes, 0))
        return error;
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return errno;
    MarkChanged(fd);
    return 0;
}

int ReplaceContent(int fd, QByteArrayView bytes)
{
    if (const int error = WriteContent(fd, bytes))
        return error;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

} // namespace pindra
