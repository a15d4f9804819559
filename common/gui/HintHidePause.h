#pragma once

namespace pindra {

// How long every hint of the program stays up, for windows made now and later: a widget that sets
// no display time of its own gets this one when its hint is asked for. Needs the application object;
// a second call replaces the time.
void SetHintHidePause(int milliseconds);

} // namespace pindra
