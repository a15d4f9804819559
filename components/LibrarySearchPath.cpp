/*
 * Splits an LD_LIBRARY_PATH value the loader's way and tells whether any entry could let a
 * bare-name load reach a given folder.
 */
#include "components/LibrarySearchPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pindra {

QStringList LibraryPathEntries(const QByteArray &libraryPath)
{
    if (libraryPath.isEmpty())
        return {};
    static const QRegularExpression separator(QStringLiteral("[:;]"));
    return QString::fromLocal8Bit(libraryPath).split(separator);
}

bool LibraryPathReachesFolder(const QByteArray &libraryPath, const QString &currentFolder)
{
    const QString current = QFileInfo(currentFolder).canonicalFilePath();
    for (const QString &entry : LibraryPathEntries(libraryPath)) {
        // Such entries cannot be resolved against the folder here, so each counts as reaching it.
        if (entry.isEmpty() || QDir::isRelativePath(entry) || entry.contains(QLatin1Char('$')))
            return true;
        // An empty canonical path means the folder does not exist, so only the earlier checks can
        // match then.
        if (!current.isEmpty() && QFileInfo(entry).canonicalFilePath() == current)
            return true;
    }
    return false;
}

} // namespace pindra
