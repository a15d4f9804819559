#pragma once

#include "common/settings/ColorRef.h"
#include "common/settings/IniFile.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pindra {

// What a running note keeps on disk so that it comes back after the session ends: one small file
// per note in the restore folder (GetRestoreFolder), written whole and atomically like every
// settings file, so a power cut leaves the last complete record. The note's text stays in its own
// file; the record only names it.
//
// The note's clock counts on the boot clock, which starts again at every boot, so the record ties
// it to the wall clock: the deadline (when the time runs out) and when the record was written, both
// in UTC seconds since the epoch, beside the remaining seconds at that moment.
struct RestoreRecord
{
    int noteType = 0; // 1 Yellow, 2 Green, 3 Red, 4 Custom, as Pindra.ini numbers them; 0: none pressed
    ColorRef paper = 0x00FFFF;
    ColorRef fontColor = 0;
    QString fontName;
    int fontPointSize = 10;
    bool bold = false;
    bool italic = false;
    int clockMaximum = 0;        // the clock's whole lifetime, in seconds
    qint64 remainingSeconds = 0; // the clock's remaining time when written
    bool alarmMode = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString textFile;     // the note's text file, which may not exist (a note without text)
    qint64 writtenAt = 0; // wall clock, UTC seconds since the epoch
    qint64 deadline = 0;  // writtenAt + remainingSeconds

    bool operator==(const RestoreRecord &other) const = default;

    // A record as it would be written now: the deadline follows from the remaining time.
    void Stamp(qint64 nowWallSeconds);

    // The record, or none when anything it needs is missing or unreadable (a torn or foreign file).
    static std::optional<RestoreRecord> Load(const IniSnapshot &file);
    // All keys as one set. Throws IniWriteError.
    void Save(IniFile &file) const;
};

// The time a restored note has left at nowWallSeconds: what the deadline leaves, but never more
// than the note had when the record was written, so a wall clock set back while the note was gone
// gives it no extra time; a clock set forward ends it as the deadline says. Never below 0.
qint64 RemainingAfterRestore(const RestoreRecord &record, qint64 nowWallSeconds);

// Whether a record's note comes back: with time left, or at its end in alarm mode (it then sounds).
bool IsDueToComeBack(const RestoreRecord &record, qint64 nowWallSeconds);

// The record file's name ending, and the file beside each record that its running note holds locked.
inline constexpr char RestoreRecordSuffix[] = ".ini";
QString RunningLockPathOf(const QString &recordPath);

} // namespace pindra
