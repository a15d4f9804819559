#pragma once

#include "common/system/FileDescriptor.h"
#include "common/system/FileState.h"
#include "common/system/RegularFileRead.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pindra {

// Reaches files of one folder by name through a handle on the folder, with as few system calls as
// possible: for thousands of small files the calls, not the bytes, are what takes the time. Files
// reached through it are in that folder, whatever its path names later.
class FolderFiles
{
public:
    explicit FolderFiles(const QString &folder);
    FolderFiles(const FolderFiles &) = delete;
    FolderFiles &operator=(const FolderFiles &) = delete;

    bool isOpen() const { return m_folder.isValid(); }
    // errno of the folder's open when it failed.
    int errorCode() const { return m_errorCode; }
    // The folder's path as given, without a trailing "/".
    QString path() const { return m_path; }
    // The path of a file in the folder.
    QString filePath(const QString &name) const;

    // Opens a file of the folder without blocking on pipes or devices and without giving it to the
    // program as a terminal; flags add to that (O_RDONLY, O_RDWR, O_NOFOLLOW). Invalid with errno set
    // on failure.
    FileDescriptor open(const QString &name, int flags) const;
    // What has the name, a link itself rather than what it points to; nullopt with errno set when
    // nothing has it or it cannot be looked at.
    std::optional<FileState> entryState(const QString &name) const;
    // The names of the folder's entries that end with suffix (ASCII, in any case) and are not
    // folders, in the order the folder lists them, without a look at each entry: an entry the
    // listing cannot type (a link, an unknown type) is named, and its reader decides. Empty when the
    // folder cannot be listed.
    QStringList entryNamesEndingWith(QByteArrayView suffix) const;

    // Reads a small file whole without looking at it first, for files whose worst content is
    // harmless: a folder fails, an endless device is too large, a pipe gives what it holds now.
    RegularFileContent readSmall(const QString &name, qint64 maxBytes) const;

private:
    QString m_path;
    FileDescriptor m_folder;
    int m_errorCode = 0;
};

} // namespace pindra
