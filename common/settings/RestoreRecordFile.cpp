/*
 * Reads and writes the restore record of one note as keys in the single "Note" section of a
 * settings file, and works out from it how long a restored note still runs. Load reads every key
 * through a StrictReader. The reader clamps each value into its range and remembers any key that
 * is missing, not a number or out of range, so one bad key drops the whole record. Save gathers
 * every key into one IniChanges set and writes it with a single call, with End as the last key.
 * Stamp keeps deadline equal to writtenAt plus the remaining time.
 */
#include "common/settings/RestoreRecordFile.h"

#include <algorithm>
#include <limits>

namespace pindra {

namespace {
// The one section that holds every key of a record.
const QString Note = QStringLiteral("Note");

const QString TypeKey = QStringLiteral("Type");
// The paper colour is stored under the key text Color, not Paper. Changing the text of any key
// makes older files fail to load, since Load then finds the key missing.
const QString PaperKey = QStringLiteral("Color");
const QString FontColorKey = QStringLiteral("FontColor");
const QString FontKey = QStringLiteral("Font");
const QString FontSizeKey = QStringLiteral("FontSize");
const QString BoldKey = QStringLiteral("FontBold");
const QString ItalicKey = QStringLiteral("FontItalic");
const QString ClockMaximumKey = QStringLiteral("Lifetime");
const QString RemainingKey = QStringLiteral("Remaining");
const QString AlarmKey = QStringLiteral("Alarm");
const QString LeftKey = QStringLiteral("Left");
const QString TopKey = QStringLiteral("Top");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString TextFileKey = QStringLiteral("TextFile");
const QString WrittenAtKey = QStringLiteral("WrittenAt");
const QString DeadlineKey = QStringLiteral("Deadline");
// Written last: a file cut short anywhere, even inside a number, lacks it.
const QString EndKey = QStringLiteral("End");

// Reads whole keys strictly: a key that is missing or not a number makes the record unusable, so
// a file cut short or written by someone else is never half taken for a note.
class StrictReader
{
public:
    explicit StrictReader(const IniSnapshot &file) : file_(file) {}

    // Parses the trimmed text as a 64-bit number and returns it clamped into the range, so every
    // field holds a value in range even when the record is thrown away. For example, Type "7" with
    // range 0 to 4 marks the record incomplete and gives 4. Text that is not a number, including a
    // missing key read as empty, gives lowest.
    qint64 number(const QString &key, qint64 lowest, qint64 highest)
    {
        bool ok = false;
        const qint64 value = file_.ReadString(Note, key, QString()).trimmed().toLongLong(&ok);
        if (!ok || value < lowest || value > highest)
            complete_ = false;
        return ok ? std::clamp(value, lowest, highest) : lowest;
    }
    // The bounds given here always fit an int and the value is clamped to them, so the cast keeps
    // the value unchanged.
    int integer(const QString &key, int lowest, int highest) { return int(number(key, lowest, highest)); }
    // Only 0 or 1 is accepted: "2" gives true but marks the record incomplete.
    bool flag(const QString &key) { return number(key, 0, 1) != 0; }
    QString text(const QString &key)
    {
        // A marker no stored value can hold tells a missing key from an empty one.
        static const QString missing = QStringLiteral("\n");
        const QString value = file_.ReadString(Note, key, missing);
        if (value == missing)
            complete_ = false;
        return value == missing ? QString() : value;
    }
    bool complete() const { return complete_; }

private:
    const IniSnapshot &file_;
    // Starts true and only ever turns false, so one failed key decides the whole Load.
    bool complete_ = true;
};

// The int limits held as qint64, to use as bounds for number().
constexpr qint64 IntMax = std::numeric_limits<int>::max();
constexpr qint64 IntMin = std::numeric_limits<int>::min();
// About 290 million years either side of 1970 in seconds: anything beyond is no time of ours.
constexpr qint64 LatestSeconds = qint64(1) << 53;
} // namespace

void RestoreRecord::Stamp(qint64 nowWallSeconds)
{
    writtenAt = nowWallSeconds;
    // A negative remaining time counts as 0. For example, now 1000 with remaining -5 gives
    // deadline 1000.
    deadline = nowWallSeconds + std::max<qint64>(remainingSeconds, 0);
}

std::optional<RestoreRecord> RestoreRecord::Load(const IniSnapshot &file)
{
    StrictReader read(file);
    RestoreRecord record;
    // Any key that fails still fills its field with a clamped value, and the checks go on; the
    // result is only judged at the end.
    record.noteType = read.integer(TypeKey, 0, 4);
    // Colours are accepted over the whole unsigned 32-bit range, which fits in qint64 without sign
    // trouble.
    record.paper = ColorRef(read.number(PaperKey, 0, 0xFFFFFFFFLL));
    record.fontColor = ColorRef(read.number(FontColorKey, 0, 0xFFFFFFFFLL));
    record.fontName = read.text(FontKey);
    // A font size of 0 or above 500 rejects the record.
    record.fontPointSize = read.integer(FontSizeKey, 1, 500);
    record.bold = read.flag(BoldKey);
    record.italic = read.flag(ItalicKey);
    record.clockMaximum = read.integer(ClockMaximumKey, 0, IntMax);
    // The field is qint64 but only values in the int range are accepted.
    record.remainingSeconds = read.number(RemainingKey, 0, IntMax);
    record.alarmMode = read.flag(AlarmKey);
    record.left = read.integer(LeftKey, IntMin, IntMax);
    record.top = read.integer(TopKey, IntMin, IntMax);
    record.width = read.integer(WidthKey, 0, IntMax);
    record.height = read.integer(HeightKey, 0, IntMax);
    record.textFile = read.text(TextFileKey);
    // Wall times further than 2^53 seconds from the epoch reject the record.
    record.writtenAt = read.number(WrittenAtKey, -LatestSeconds, LatestSeconds);
    record.deadline = read.number(DeadlineKey, -LatestSeconds, LatestSeconds);
    // The value is thrown away; only an End key of exactly 1 counts, and without it the record is
    // rejected.
    read.number(EndKey, 1, 1);
    if (!read.complete())
        return std::nullopt;
    return record;
}

void RestoreRecord::Save(IniFile &file) const
{
    // Every key goes into one change set that reaches the file in a single Write, so a later Load
    // sees either all keys or falls back on the missing End key.
    IniChanges changes;
    changes.WriteInteger(Note, TypeKey, noteType);
    changes.WriteString(Note, PaperKey, QString::number(paper));
    changes.WriteString(Note, FontColorKey, QString::number(fontColor));
    changes.WriteString(Note, FontKey, fontName);
    changes.WriteInteger(Note, FontSizeKey, fontPointSize);
    changes.WriteInteger(Note, BoldKey, bold ? 1 : 0);
    changes.WriteInteger(Note, ItalicKey, italic ? 1 : 0);
    changes.WriteInteger(Note, ClockMaximumKey, clockMaximum);
    changes.WriteString(Note, RemainingKey, QString::number(remainingSeconds));
    changes.WriteInteger(Note, AlarmKey, alarmMode ? 1 : 0);
    changes.WriteInteger(Note, LeftKey, left);
    changes.WriteInteger(Note, TopKey, top);
    changes.WriteInteger(Note, WidthKey, width);
    changes.WriteInteger(Note, HeightKey, height);
    changes.WriteString(Note, TextFileKey, textFile);
    changes.WriteString(Note, WrittenAtKey, QString::number(writtenAt));
    changes.WriteString(Note, DeadlineKey, QString::number(deadline));
    changes.WriteInteger(Note, EndKey, 1);
    file.Write(changes);
}

qint64 RemainingAfterRestore(const RestoreRecord &record, qint64 nowWallSeconds)
{
    const qint64 byDeadline = record.deadline - nowWallSeconds;
    // Takes the smaller of what the deadline leaves and the stored remaining time, and never less
    // than 0. For example, with deadline 1100 and remaining 60: now 1000 gives 60, now 1080 gives
    // 20, and now 1200 gives 0.
    return std::max<qint64>(0, std::min(byDeadline, record.remainingSeconds));
}

bool IsDueToComeBack(const RestoreRecord &record, qint64 nowWallSeconds)
{
    // A note in alarm mode comes back even when no time is left.
    return record.alarmMode || RemainingAfterRestore(record, nowWallSeconds) > 0;
}

QString RunningLockPathOf(const QString &recordPath)
{
    QString path = recordPath;
    // sizeof counts the terminating NUL, so chopping one less removes exactly the four characters
    // ".ini". For example, "dir/n.ini" becomes "dir/n.running", while "dir/n.txt" becomes
    // "dir/n.txt.running". The match is case-sensitive.
    if (path.endsWith(QLatin1String(RestoreRecordSuffix)))
        path.chop(qsizetype(sizeof(RestoreRecordSuffix)) - 1);
    return path + QStringLiteral(".running");
}

} // namespace pindra
