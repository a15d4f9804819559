#include "tray/NoteRestore.h"

#include "common/paths/Paths.h"
#include "common/settings/HostSettingsFile.h"
#include "common/settings/IniFile.h"
#include "common/settings/RestoreRecordFile.h"
#include "common/system/Clock.h"
#include "common/system/FileLock.h"
#include "common/system/ProcessLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pindra;

namespace {
// More than anyone keeps open; a folder filled by something else does not flood the desktop.
constexpr int MostNotesRestored = 100;

enum class RecordFate { Restore, Drop };

// A record is a few hundred bytes; anything much larger is not one of ours and is not read.
constexpr qint64 LargestRecordBytes = 64 * 1024;

RecordFate FateOf(const QString &recordPath, qint64 nowWallSeconds)
{
    if (QFileInfo(recordPath).size() > LargestRecordBytes)
        return RecordFate::Drop;
    const std::optional<RestoreRecord> record = RestoreRecord::Load(IniFile(recordPath).Read());
    if (!record)
        return RecordFate::Drop;
    return IsDueToComeBack(*record, nowWallSeconds) ? RecordFate::Restore : RecordFate::Drop;
}
} // namespace

QStringList TakeRecordsToRestore(const QString &folder, qint64 nowWallSeconds, int limit)
{
    const QString recordPattern = QStringLiteral("*") + QLatin1String(RestoreRecordSuffix);
    const QStringList names =
        QDir(folder).entryList({recordPattern}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    QStringList due;
    for (const QString &name : names) {
        if (due.size() >= limit)
            break;
        const QString recordPath = QDir(folder).filePath(name);
        // Never waited for: a running note holds its lock for good. Holding it while looking keeps
        // a note starting from this record meanwhile (another host's) from taking it half-read.
        ScopedFileLock look(RunningLockPathOf(recordPath), QDeadlineTimer(0));
        if (!look.isLocked())
            continue;
        switch (FateOf(recordPath, nowWallSeconds)) {
        case RecordFate::Restore:
            due << recordPath;
            break;
        case RecordFate::Drop:
            QFile::remove(recordPath);
            break;
        }
    }
    return due;
}

void RestoreSessionNotes(const QString &sharedSettingsFile, const QString &noteProgram)
{
    if (!LoadRestoreNotes(IniFile(sharedSettingsFile).Read()))
        return;
    const qint64 now = Clock::currentMSecsSinceEpoch() / 1000;
    for (const QString &record : TakeRecordsToRestore(GetRestoreFolder(), now, MostNotesRestored))
        StartProgramDetached(noteProgram, {QStringLiteral("--restore"), record});
}
