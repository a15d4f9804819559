/*
 * Builds a FileStamp from the size and change time of one stat call, which follows links. An empty
 * path or a failed stat gives nothing.
 */
#include "common/system/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace pindra {

std::optional<FileStamp> FileStampOf(const QString &path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{qint64(status.st_size), qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)};
}

} // namespace pindra
