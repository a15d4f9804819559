#pragma once

#include <QString>

namespace pindra {

// Makes the folder's entries (files created, renamed or removed in it) survive a power loss. A file
// system that cannot do this is no failure, so nothing is reported.
void SyncFolder(const QString &folder);

// The same for the folder that holds the file at path.
void SyncFolderOf(const QString &path);

} // namespace pindra
