/*
 * Fills a FileState from one statx call, made either on an open descriptor or on a folder entry
 * without following links. The comparisons then tell whether two states name the same file and
 * whether that file is still at the same version.
 */
#include "common/system/FileState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace pindra {

namespace {
struct timespec TimeOf(const struct statx_timestamp &time)
{
    struct timespec converted = {};
    converted.tv_sec = time.tv_sec;
    converted.tv_nsec = time.tv_nsec;
    return converted;
}

qint64 MSecs(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Used only by isSameVersion to compare the modification and change times down to the nanosecond.
bool operator==(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

bool FileState::isRegular() const
{
    return S_ISREG(mode);
}

bool FileState::isSameFile(const FileState &other) const
{
    return device == other.device && inode == other.inode;
}

bool FileState::isSameVersion(const FileState &other) const
{
    // The link count is compared too, so unlinking the file changes its version even when size and
    // times stay the same.
    return isSameFile(other) && size == other.size && links == other.links && modified == other.modified &&
           changed == other.changed;
}

namespace {
std::optional<FileState> StateAt(int fd, const char *name, int flags)
{
    struct statx info = {};
    // A failed call returns nullopt and leaves errno as statx set it.
    if (::statx(fd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileState state;
    state.mode = info.stx_mode;
    state.size = qint64(info.stx_size);
    // Rebuilds a dev_t from the major and minor numbers, so that device compares the way st_dev
    // would.
    state.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    state.inode = info.stx_ino;
    state.links = info.stx_nlink;
    state.owner = info.stx_uid;
    state.modified = TimeOf(info.stx_mtime);
    state.changed = TimeOf(info.stx_ctime);
    // Birth time is asked for, but a file system may not supply it, and stx_mask tells whether it
    // did; without it the modification time stands in.
    state.createdMSecs = (info.stx_mask & STATX_BTIME) ? MSecs(info.stx_btime) : MSecs(info.stx_mtime);
    return state;
}
} // namespace

std::optional<FileState> FileStateOf(int fd)
{
    // An empty name with AT_EMPTY_PATH makes statx look at the descriptor itself.
    return StateAt(fd, "", AT_EMPTY_PATH);
}

std::optional<FileState> EntryStateOf(int folderFd, const char *name)
{
    return StateAt(folderFd, name, AT_SYMLINK_NOFOLLOW);
}

} // namespace pindra
