#include "common/messages/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {

// lstat on purpose: a symbolic link could lead anywhere, so it never counts as our folder.
bool IsPrivateDirectory(const QByteArray &path)
{
    struct stat info
    {
    };
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// The session's runtime folder, when it is what the XDG rules promise: an absolute path to a
// directory of this user that nobody else can enter.
QString UsableXdgRuntimeDir()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return {};
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return {};
    return QDir::cleanPath(dir);
}

} // namespace

bool EnsurePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) == 0) {
        // The umask may have taken bits away; the folder must be usable by its owner.
        ::chmod(encoded.constData(), 0700);
    } else if (errno != EEXIST) {
        return false;
    }
    return IsPrivateDirectory(encoded);
}

QString PindraRuntimeFolder()
{
    const QString xdg = UsableXdgRuntimeDir();
    const QString folder = xdg.isEmpty()
                               ? QDir::tempPath() + QStringLiteral("/pindra-") + QString::number(::geteuid())
                               : xdg + QStringLiteral("/pindra");
    return EnsurePrivateFolder(folder) ? folder : QString();
}

} // namespace pindra
