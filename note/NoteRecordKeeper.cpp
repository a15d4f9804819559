#include "note/NoteRecordKeeper.h"

#include "common/settings/IniFile.h"
#include "common/system/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace pindra;

namespace {
// Long enough for a host that looks at the lock in passing; a running note holds it for good.
constexpr int TakeOverLockWaitMSecs = 300;

QString RandomRecordName()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::number(words[0], 16).rightJustified(16, u'0') +
           QString::number(words[1], 16).rightJustified(16, u'0');
}
} // namespace

bool NoteRecordKeeper::StartNew(const QString &folder)
{
    recordPath_ = folder + RandomRecordName() + QLatin1String(RestoreRecordSuffix);
    // Nobody else can know a fresh name: the lock is free unless the system refuses it.
    lock_ = ScopedFileLock(RunningLockPathOf(recordPath_), QDeadlineTimer(0));
    return lock_.isLocked();
}

std::optional<RestoreRecord> NoteRecordKeeper::TakeOver(const QString &recordPath, const QString &folder)
{
    // Only a record of ours: this note writes to it and removes it when it ends for good.
    const QFileInfo given(recordPath);
    if (!recordPath.endsWith(QLatin1String(RestoreRecordSuffix)) || given.isSymLink() ||
        given.canonicalPath() != QFileInfo(folder).canonicalFilePath())
        return std::nullopt;
    ScopedFileLock lock(RunningLockPathOf(recordPath), QDeadlineTimer(TakeOverLockWaitMSecs));
    if (!lock.isLocked())
        return std::nullopt;
    // Under the lock: a note that ended for good removed its record before letting go.
    if (!QFile::exists(recordPath))
        return std::nullopt;
    std::optional<RestoreRecord> record = RestoreRecord::Load(IniFile(recordPath).Read());
    if (!record)
        return std::nullopt; // torn or foreign: the host drops it
    recordPath_ = recordPath;
    lock_ = std::move(lock);
    return record;
}

bool NoteRecordKeeper::Write(RestoreRecord record)
{
    if (!IsKept())
        return false;
    record.Stamp(Clock::currentMSecsSinceEpoch() / 1000);
    try {
        IniFile file(recordPath_);
        record.Save(file);
        return true;
    } catch (const IniWriteError &) {
        return false;
    }
}

void NoteRecordKeeper::Remove()
{
    if (!IsKept())
        return;
    QFile::remove(recordPath_);
    lock_.release();
}
