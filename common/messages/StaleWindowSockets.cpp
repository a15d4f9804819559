#include "common/messages/StaleWindowSockets.h"

#include "common/messages/RuntimeFolder.h"
#include "common/messages/WindowSocketName.h"
#include "common/messages/WindowSocketProbe.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace pindra {

int PruneStaleWindowSockets()
{
    const QString folder = PindraRuntimeFolder();
    if (folder.isEmpty())
        return 0;
    const QStringList files = QDir(folder).entryList({QStringLiteral("w.*")},
                                                     QDir::System | QDir::Files | QDir::Hidden, QDir::NoSort);
    int removed = 0;
    for (const QString &file : files) {
        if (!WindowSocketName::parse(file))
            continue;
        const QString path = folder + u'/' + file;
        // While the stale file exists nobody can bind to its path, so it cannot turn live meanwhile.
        if (ProbeWindowSocket(path) == WindowSocketState::Stale &&
            ::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace pindra
