#include "common/system/FolderFiles.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace pindra {

namespace {
constexpr int OpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

FolderFiles::FolderFiles(const QString &folder)
    : m_path(WithoutTrailingSlash(folder)),
      m_folder(::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      m_errorCode(m_folder.isValid() ? 0 : errno)
{}

QString FolderFiles::filePath(const QString &name) const
{
    return m_path == QLatin1String("/") ? m_path + name : m_path + QLatin1Char('/') + name;
}

FileDescriptor FolderFiles::open(const QString &name, int flags) const
{
    if (name.isEmpty()) {
        errno = ENOENT;
        return FileDescriptor();
    }
    return FileDescriptor(::openat(m_folder.get(), QFile::encodeName(name).constData(), flags | OpenFlags));
}

std::optional<FileState> FolderFiles::entryState(const QString &name) const
{
    if (name.isEmpty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    return EntryStateOf(m_folder.get(), QFile::encodeName(name).constData());
}

QStringList FolderFiles::entryNamesEndingWith(QByteArrayView suffix) const
{
    QStringList names;
    // A listing of its own (not a copy of the folder's handle), so that listings never share a place.
    const int listingFd = ::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0)
        return names;
    DIR *listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return names;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (entry->d_type != DT_DIR && name.size() >= suffix.size() &&
            name.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(listing);
    return names;
}

RegularFileContent FolderFiles::readSmall(const QString &name, qint64 maxBytes) const
{
    const FileDescriptor file = open(name, O_RDONLY);
    if (!file.isValid())
        return OpenFailureContent(errno);
    // Without a look at what it is: a folder fails to read, an endless device is too large, and a
    // pipe gives what it holds at this moment.
    return ReadOpenFile(file.get(), std::min<qint64>(maxBytes, 4096), maxBytes, ReadFrom::CurrentPosition);
}

} // namespace pindra
