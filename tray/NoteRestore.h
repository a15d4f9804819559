#pragma once

#include <QString>
#include <QStringList>

// Bringing back, at the host's start, the notes that were open when the last session ended.
//
// Each running note keeps a restore record in the restore folder and holds the lock beside it. A
// record whose lock is free belongs to a note that ended without ending for good (the session
// ended, or the process was killed): its note comes back, through "Pindra --restore RECORD", which
// takes the record over. The host never holds a lock for longer than a look.

// The records in folder whose notes come back at nowWallSeconds (UTC seconds since the epoch),
// at most limit of them, by name. On the way it removes the records that never bring a note back:
// torn or unreadable ones, and those whose time ran out outside alarm mode. A record whose note
// still runs is left alone.
QStringList TakeRecordsToRestore(const QString &folder, qint64 nowWallSeconds, int limit);

// Starts a note for each record due to come back, unless [Configuration] RestoreNotes in
// sharedSettingsFile is 0. Looks at no file that is not a record and waits for no lock.
void RestoreSessionNotes(const QString &sharedSettingsFile, const QString &noteProgram);
