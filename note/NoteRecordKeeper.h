#pragma once

#include "common/settings/RestoreRecordFile.h"
#include "common/system/FileLock.h"

#include <QString>
#include <optional>

// The running note's restore record: which file it is, and the lock beside it that the note holds
// for as long as it runs, so that a host starting meanwhile leaves the record alone and no note is
// ever on screen twice. Writes are best effort: a record that cannot be written only means the note
// may not come back, which is no reason to bother the user while they work.
class NoteRecordKeeper
{
public:
    // A new record under a random name in folder; false when its lock cannot be had.
    bool StartNew(const QString &folder);
    // Takes the record at recordPath over from a note that ran before: its lock first (a note that
    // still holds it keeps it, and this one gets none), then the record itself, which must still be
    // there and whole. Waits for the lock at most a moment, so a host that only looks at it in
    // passing does not turn this note away.
    // Only a record file directly in folder (the restore folder) is taken.
    std::optional<pindra::RestoreRecord> TakeOver(const QString &recordPath, const QString &folder);

    bool IsKept() const { return lock_.isLocked(); }
    const QString &RecordPath() const { return recordPath_; }

    // Stamps the record with the wall clock and writes it whole; false when the system refused.
    bool Write(pindra::RestoreRecord record);
    // The note ends for good: the record goes, then its lock.
    void Remove();

private:
    QString recordPath_;
    pindra::ScopedFileLock lock_;
};
