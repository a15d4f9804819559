#include "common/settings/AtomicFileWrite.h"

#include "common/system/FolderSync.h"

#include <QSaveFile>

namespace pindra {

bool ReplaceFileAtomically(const QString &path, const QByteArray &content)
{
    // QSaveFile writes through to the file a symbolic link points at, syncs the temporary file before
    // the rename and gives it the permissions of the file it replaces.
    QSaveFile file(path);
    // Unbuffered, so that a refused write is seen here: a buffered one would be put down only when
    // commit() closes the file, which does not notice a failure there and puts the cut-off file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    SyncFolderOf(path); // makes the rename itself survive a power loss
    return true;
}

} // namespace pindra
