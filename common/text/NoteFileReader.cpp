#include "common/text/NoteFileReader.h"

#include "common/system/FileLock.h"
#include "common/system/FileState.h"
#include "common/text/InterruptedSave.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/TextFile.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace pindra {

namespace {
// A read goes round again only when a save went through it; under a note typed into without a pause
// the next round nearly always finds the save's record.
constexpr int ReadRounds = 8;
// The last resort: the save lock, which a save holds until its write has reached the disk.
constexpr qint64 SaveLockWaitMs = 250;

using Status = RegularFileContent::Status;

NoteFileText Refusal(Status status, int errorCode, std::optional<qint64> createdMSecs)
{
    NoteFileText note;
    note.status = status;
    note.errorCode = errorCode;
    note.createdMSecs = createdMSecs;
    return note;
}

bool IsEmptyFile(int fd)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && info.st_size == 0;
}

// What the note's recovery file says about a read of the note.
enum class SaveState {
    NoneChanging, // no save changes the note now: the read is clean when the note is as it was
    Recorded,     // the content of a save's complete record is the answer
    ReadAgain,
};

// One read of one note, in rounds.
class NoteRead
{
public:
    NoteRead(const FolderFiles &folder, const QString &name, qint64 maxBytes,
             const std::function<bool(qint64)> &wanted)
        : m_folder(folder), m_name(name), m_recoveryName(RecoveryFileName(name)), m_maxBytes(maxBytes),
          m_wanted(wanted)
    {}

    NoteFileText run()
    {
        for (int round = 0; round < ReadRounds; ++round) {
            if (std::optional<NoteFileText> done = readOnce())
                return std::move(*done);
        }
        return readHoldingSaveLock();
    }

private:
    // The note's bytes as its open file gave them, with the file's state before; or why not (done).
    struct OpenedNote
    {
        FileDescriptor file;
        FileState before;
        QByteArray bytes;
        std::optional<NoteFileText> done;
    };

    std::optional<NoteFileText> readOnce()
    {
        OpenedNote note = openAndRead();
        if (note.done)
            return note.done;
        switch (lookAtRecoveryFile()) {
        case SaveState::Recorded:
            return recordedText();
        case SaveState::ReadAgain:
            return std::nullopt;
        case SaveState::NoneChanging:
            break;
        }
        // Taken after the look at the recovery file: a save that changed the note since the first look
        // and is done by now has given it a new modification time.
        const std::optional<FileState> after = FileStateOf(note.file.get());
        if (!after || !note.before.isSameVersion(*after))
            return std::nullopt;
        return text(note.bytes);
    }

    OpenedNote openAndRead()
    {
        OpenedNote note;
        note.file = m_folder.open(m_name, O_RDONLY);
        if (!note.file.isValid()) {
            const int error = errno;
            if (error == ENOENT)
                dropRecordOfMissingNote();
            const RegularFileContent failure = OpenFailureContent(error);
            note.done = Refusal(failure.status, failure.errorCode, m_created);
            return note;
        }
        const std::optional<FileState> state = FileStateOf(note.file.get());
        if (!state) {
            note.done = Refusal(Status::Failed, errno, m_created);
            return note;
        }
        note.before = *state;
        m_created = state->createdMSecs;
        if (!state->isRegular()) {
            note.done = Refusal(Status::NotRegularFile, 0, m_created);
        } else if (state->size > m_maxBytes) {
            note.done = Refusal(Status::TooLarge, 0, m_created);
        } else if (!isWanted()) {
            note.done = Refusal(Status::Failed, 0, m_created);
        } else {
            RegularFileContent content =
                ReadOpenFile(note.file.get(), state->size, m_maxBytes, ReadFrom::Start);
            if (content.status == Status::Read)
                note.bytes = std::move(content.bytes);
            else
                note.done = Refusal(content.status, content.errorCode, m_created);
        }
        return note;
    }

    bool isWanted()
    {
        if (!m_wanted || m_wantedAnswered)
            return true;
        m_wantedAnswered = true;
        return m_wanted(*m_created);
    }

    SaveState lookAtRecoveryFile()
    {
        const FileDescriptor recovery = m_folder.open(m_recoveryName, O_RDONLY | O_NOFOLLOW);
        if (!recovery.isValid())
            return SaveState::NoneChanging; // no save going on, or nothing a save of ours could use
        const std::optional<RecoveryRecord> record = RecordIn(recovery.get());
        ScopedFileLock lock =
            ScopedFileLock::lockExisting(m_folder.filePath(m_recoveryName), QDeadlineTimer(0));
        if (lock.isLocked())
            return settleDeadSave(lock);
        if (lock.errorCode() == EWOULDBLOCK && record) {
            m_recorded = record->content; // a save going on
            return SaveState::Recorded;
        }
        // A save still writing its record has not touched the note yet; a recovery file gone by now, or
        // one that is not ours, leaves the note as it is.
        return SaveState::NoneChanging;
    }

    // Nobody holds the recovery file: its writer is gone.
    SaveState settleDeadSave(ScopedFileLock &lock)
    {
        // Read again under the lock: the path may name another file by now than the one looked at.
        const std::optional<RecoveryRecord> record = RecordIn(lock.descriptor());
        if (!record) {
            // Cut short: its writer never got to the note.
            if (MayFinishInterruptedSave(m_folder, m_name, lock.descriptor()))
                lock.release();
            else
                lock.releaseKeepingFile();
            return SaveState::NoneChanging;
        }
        switch (FinishInterruptedSave(m_folder, m_name, lock.descriptor(), *record).outcome) {
        case FinishOutcome::Finished:
            lock.release();
            break;
        case FinishOutcome::Failed:
            lock.releaseKeepingFile(); // cannot write here (read-only): the next one tries again
            break;
        case FinishOutcome::NoNote:
            lock.release(); // the note went after it was opened
            return SaveState::ReadAgain;
        case FinishOutcome::Refused:
            lock.releaseKeepingFile();
            return SaveState::NoneChanging;
        }
        m_recorded = record->content;
        return SaveState::Recorded;
    }

    void dropRecordOfMissingNote()
    {
        ScopedFileLock lock =
            ScopedFileLock::lockExisting(m_folder.filePath(m_recoveryName), QDeadlineTimer(0));
        if (!lock.isLocked())
            return;
        if (MayRemoveRecordOfMissingNote(m_folder, m_name, lock.descriptor()))
            lock.release();
        else
            lock.releaseKeepingFile();
    }

    // With the save lock held no save of ours changes the note: one read is clean.
    NoteFileText readHoldingSaveLock()
    {
        ScopedFileLock lock(m_folder.filePath(m_recoveryName), QDeadlineTimer(SaveLockWaitMs));
        if (!lock.isLocked())
            return Refusal(Status::Failed, lock.errorCode(), m_created);
        bool keepRecord = false;
        if (const std::optional<RecoveryRecord> record = RecordIn(lock.descriptor())) {
            switch (FinishInterruptedSave(m_folder, m_name, lock.descriptor(), *record).outcome) {
            case FinishOutcome::Finished:
                lock.release();
                m_recorded = record->content;
                return recordedText();
            case FinishOutcome::Failed:
                lock.releaseKeepingFile();
                m_recorded = record->content;
                return recordedText();
            case FinishOutcome::NoNote:
                lock.release();
                return Refusal(Status::Missing, ENOENT, m_created);
            case FinishOutcome::Refused:
                keepRecord = true;
                break;
            }
        }
        OpenedNote note = openAndRead();
        // An empty file is the one this read made to lock, or no record at all.
        if (!keepRecord &&
            (IsEmptyFile(lock.descriptor()) || MayFinishInterruptedSave(m_folder, m_name, lock.descriptor())))
            lock.release();
        else
            lock.releaseKeepingFile();
        if (note.done)
            return std::move(*note.done);
        return text(note.bytes);
    }

    NoteFileText recordedText() const
    {
        if (m_recorded->size() > m_maxBytes)
            return Refusal(Status::TooLarge, 0, m_created);
        return text(*m_recorded);
    }

    NoteFileText text(const QByteArray &bytes) const
    {
        NoteFileText note;
        note.status = Status::Read;
        note.text = DecodeNoteText(bytes);
        note.createdMSecs = m_created;
        return note;
    }

    const FolderFiles &m_folder;
    const QString m_name;
    const QString m_recoveryName;
    const qint64 m_maxBytes;
    const std::function<bool(qint64)> &m_wanted;
    bool m_wantedAnswered = false;
    std::optional<qint64> m_created;
    std::optional<QByteArray> m_recorded;
};
} // namespace

NoteFileText NoteFileReader::read(const QString &name, qint64 maxBytes,
                                  const std::function<bool(qint64)> &wanted) const
{
    return NoteRead(m_folder, name, maxBytes, wanted).run();
}

NoteFileText ReadNoteFile(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return Refusal(Status::Missing, ENOENT, std::nullopt);
    const QFileInfo info(path);
    const FolderFiles folder(info.path());
    if (!folder.isOpen()) {
        const RegularFileContent failure = OpenFailureContent(folder.errorCode());
        return Refusal(failure.status, failure.errorCode, std::nullopt);
    }
    return NoteFileReader(folder).read(info.fileName(), maxBytes);
}

} // namespace pindra
