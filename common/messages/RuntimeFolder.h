#pragma once

#include <QString>

namespace pindra {

// Both programs meet in one private folder per user: the findable windows' sockets and the
// message-name registry live there.

// "$XDG_RUNTIME_DIR/pindra" when the runtime folder is usable, otherwise "<temp>/pindra-<uid>";
// created on demand. Empty when no safe folder can be had (for instance when someone else
// planted the fallback folder), so callers fail instead of talking through a folder they do not own.
QString PindraRuntimeFolder();

// Creates path with mode 0700 when it is missing. True only when path then is a real directory
// (not a symbolic link) owned by this user, with nobody else allowed in (mode 0700).
bool EnsurePrivateFolder(const QString &path);

} // namespace pindra
