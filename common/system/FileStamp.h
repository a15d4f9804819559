#pragma once

#include <QString>
#include <optional>

namespace pindra {

// What tells a later look at a file whether it was changed since: its size and its change time
// (which every write, truncation, rename over it or change of its attributes moves on).
struct FileStamp
{
    qint64 size = 0;
    qint64 changeSeconds = 0;
    qint64 changeNanoseconds = 0;

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at `path` (followed through links), or nothing when it cannot be looked at.
std::optional<FileStamp> FileStampOf(const QString &path);

} // namespace pindra
