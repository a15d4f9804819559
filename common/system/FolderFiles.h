#pragma once

#include "common/system/RegularFileRead.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace pindra {

// Reads files of one folder by name through a handle on the folder, with as few system calls as
// possible: for thousands of small files the calls, not the bytes, are what takes the time.
class FolderFiles
{
public:
    explicit FolderFiles(const QString &folder);
    ~FolderFiles();
    FolderFiles(const FolderFiles &) = delete;
    FolderFiles &operator=(const FolderFiles &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    struct DatedContent
    {
        RegularFileContent content;         // Read, or why not
        std::optional<qint64> createdMSecs; // birth time, else modification time (ms since the epoch, UTC)
    };
    // Opens a regular file without blocking (pipes and devices are refused), takes its creation
    // time and, unless wanted says no to that time, reads it whole up to maxBytes.
    DatedContent readDated(const QString &name, qint64 maxBytes,
                           const std::function<bool(qint64 createdMSecs)> &wanted = {}) const;

    // Reads a small file whole without looking at it first, for files whose worst content is
    // harmless: a folder fails, an endless device is too large, a pipe gives what it holds now.
    RegularFileContent readSmall(const QString &name, qint64 maxBytes) const;

private:
    int m_fd = -1;
};

} // namespace pindra
