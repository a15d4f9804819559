#pragma once

#include <QString>

// Note name claims whose note is gone: a note that was killed keeps no lock on its claim file, but
// the file stays in the claim folder for good. A claim file that nobody holds a lock on is dead.

// Removes the dead claim files in claimFolder; claims held by live notes, symbolic links and anything
// not named and made like a claim file stay. Never waits. Returns how many were removed.
int PruneStaleNoteClaims(const QString &claimFolder);

// What a note program clears away when it starts: dead claims in NoteClaimFolder() and dead window
// sockets in the runtime folder.
void PruneStaleNoteRuntimeFiles();
