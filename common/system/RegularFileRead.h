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

} // namespace pindra
