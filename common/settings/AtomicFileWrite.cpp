#include "common/settings/AtomicFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace pindra {

namespace {
// Makes the rename itself survive a power loss; a file system that cannot do this is no failure.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool ReplaceFileAtomically(const QString &path, const QByteArray &content)
{
    // QSaveFile writes through to the file a symbolic link points at, syncs the temporary file before
    // the rename and gives it the permissions of the file it replaces.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace pindra
