/*
 * Opens a folder read-only and fsyncs it so that its entries reach the disk; SyncFolderOf does
 * this for the absolute folder of a file's path.
 */
#include "common/system/FolderSync.h"

#include "common/system/FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace pindra {

void SyncFolder(const QString &folder)
{
    const FileDescriptor fd(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened, or an fsync that fails, is passed over without a report.
    if (fd.isValid())
        ::fsync(fd.get());
}

void SyncFolderOf(const QString &path)
{
    SyncFolder(QFileInfo(path).absolutePath());
}

} // namespace pindra
