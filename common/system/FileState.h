#pragma once

#include <QtGlobal>
#include <ctime>
#include <optional>
#include <sys/types.h>

namespace pindra {

// What an open file is and which version of it the descriptor sees, from one statx call.
struct FileState
{
    mode_t mode = 0;
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 links = 0;
    uid_t owner = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    qint64 createdMSecs = 0; // birth time, else modification time (ms since the epoch, UTC)

    bool isRegular() const;
    bool isSameFile(const FileState &other) const;
    // The same file with the same content as far as its size and times tell: any write, cut or
    // removal of the file changes at least one of them (times only in the file system's steps).
    bool isSameVersion(const FileState &other) const;
};

// The state of an open file; nullopt with errno set when it cannot be had.
std::optional<FileState> FileStateOf(int fd);
// The state of the entry name in the open folder, a link itself rather than what it points to.
std::optional<FileState> EntryStateOf(int folderFd, const char *name);

} // namespace pindra
