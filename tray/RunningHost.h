#pragma once

// One tray host per session: a second start finds the running host by its window, asks it for a
// new note, as a left click on its icon does, and leaves it the session. Returns whether a running
// host took the request; false when none runs (a dead host's leftover socket does not count) or
// it went away meanwhile, so that this start becomes the host. Touches no settings file and needs
// no application object.
bool HandNewNoteToRunningHost();
