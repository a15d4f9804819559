#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pindra {

// The entries the dynamic loader makes of an LD_LIBRARY_PATH value, read its way: ':' and ';'
// both separate entries, and an empty entry stays (the loader reads it as the current folder).
// A value that is empty or unset gives no entry at all, as the loader then ignores it.
QStringList LibraryPathEntries(const QByteArray &libraryPath);

// Whether a bare-name dlopen could look into `currentFolder` because of `libraryPath`: an entry
// is empty or relative, names that folder itself (through whatever links), or holds a token the
// loader expands ($ORIGIN, $LIB, $PLATFORM), whose result is not worked out here.
bool LibraryPathReachesFolder(const QByteArray &libraryPath, const QString &currentFolder);

} // namespace pindra
