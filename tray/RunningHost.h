#pragma once

#include "tray/HostRequest.h"

// One tray host per session: a further start finds the running host by its window and hands it
// its request (a plain start asks for a new note, as a left click on the icon does), leaving it the
// session. Returns whether a running host took the request; false when none runs (a dead host's
// leftover socket does not count) or it went away meanwhile, so that this start becomes the host.
// Touches no settings file and needs no application object.
bool HandRequestToRunningHost(HostRequest request);
