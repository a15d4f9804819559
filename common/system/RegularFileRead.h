#pragma once

#include <QByteArray>
#include <QString>

namespace pindra {

struct RegularFileContent
{
    enum class Status { Read, Missing, NotRegularFile, TooLarge, Failed };

    Status status = Status::Failed;
    QByteArray bytes;  // only when Read
    int errorCode = 0; // errno behind Missing and Failed
};

// Reads a whole regular file of at most maxBytes. Anything else (a folder, a pipe, a device, a file
// that is or grows too large) is refused without blocking and without reading it all into memory.
RegularFileContent ReadRegularFile(const QString &path, qint64 maxBytes);

// The same for a file that is open already, read from its start whatever the descriptor's position.
RegularFileContent ReadRegularFile(int fd, qint64 maxBytes);

// The building blocks, for readers that open and check files their own way.
RegularFileContent RefusedFileContent(RegularFileContent::Status status, int errorCode = 0);
// Missing for ENOENT and ENOTDIR, Failed for any other errno of an open.
RegularFileContent OpenFailureContent(int errorCode);

enum class ReadFrom {
    Start,          // pread from offset 0, until the end
    CurrentPosition // read on; a short read counts as the end, which holds for regular files
};
// Reads an open descriptor up to its end, or to one byte past maxBytes, which makes it too large.
// sizeHint is the size expected, to read in as few calls as possible.
RegularFileContent ReadOpenFile(int fd, qint64 sizeHint, qint64 maxBytes, ReadFrom from);

} // namespace pindra
