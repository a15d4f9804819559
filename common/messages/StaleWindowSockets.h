#pragma once

namespace pindra {

// Removes the window sockets in the runtime folder that nobody is bound to any more: what processes
// that were killed or crashed left behind. Live windows' sockets, symbolic links and anything not
// named and made like one of our window sockets stay. Never waits. Returns how many were removed.
int PruneStaleWindowSockets();

} // namespace pindra
