#pragma once

#include <QString>

namespace pindra {

enum class WindowSocketState {
    Live,    // a window is bound to it
    Stale,   // left behind by a process that ended abruptly: nobody can ever receive there again
    NotOurs, // not a socket of this user (or not a socket at all): never to be touched
};

// Looks at the file at path without following a symbolic link and without waiting. A datagram connect
// reaches a bound socket at once and is refused when nobody is bound any more, whatever became of the
// process that made it.
WindowSocketState ProbeWindowSocket(const QString &path);

} // namespace pindra
