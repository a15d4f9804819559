#include "browser/LiveNoteStore.h"

#include "common/system/MemoryRelease.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr int ReleaseDelayMs = 1000;
const QString TextSuffix = QStringLiteral(".txt");
const QString ParamsSuffix = QStringLiteral(".npm");
} // namespace

LiveNoteStore::LiveNoteStore(QObject *parent)
    : QObject(parent), m_watch(new pindra::FolderWatch(this)), m_scanner(new NoteScanner({}, this))
{
    connect(m_watch, &pindra::FolderWatch::FilesChanged, this, &LiveNoteStore::FilesChanged);
    connect(m_watch, &pindra::FolderWatch::Overflowed, this, &LiveNoteStore::Load);
}

void LiveNoteStore::Open(const QString &folder)
{
    Close();
    m_folder = folder;
    // Watching before the first read: a change while it runs is read again after it.
    m_watch->Watch(folder);
    Load();
}

void LiveNoteStore::Close()
{
    m_watch->Stop();
    m_scanner->CancelAll();
    m_store.Clear();
    m_pending.clear();
    m_folder.clear();
    // Once the window and a cancelled read have let go of what they held as well.
    QTimer::singleShot(ReleaseDelayMs, QCoreApplication::instance(), [] { pindra::ReleaseFreedMemory(); });
}

// What the reading threads used along the way (file bytes, decoded texts) is free once the store
// has it all; handed back once the first view of it is up.
void LiveNoteStore::ReleaseReadingMemory()
{
    QTimer::singleShot(ReleaseDelayMs, this, [] { pindra::ReleaseFreedMemory(); });
}

bool LiveNoteStore::HasPendingChanges() const
{
    return !m_pending.isEmpty() || m_scanner->IsRereading();
}

std::optional<QString> LiveNoteStore::NoteTextFileFor(const QString &changedName)
{
    if (changedName.endsWith(TextSuffix))
        return changedName;
    if (changedName.endsWith(ParamsSuffix))
        return changedName.chopped(ParamsSuffix.size()) + TextSuffix;
    return std::nullopt;
}

void LiveNoteStore::Load()
{
    m_pending.clear();
    const bool first = !m_store.IsLoaded();
    m_scanner->Load(
        m_folder,
        [this](std::vector<TNoteItem> notes) {
            m_store.Load(std::move(notes));
            emit Changed();
            ReleaseReadingMemory();
            RereadPending();
        },
        first ? NoteScanner::NotesLoaded([this](std::vector<TNoteItem> notes) {
            if (!m_store.IsLoaded())
                emit NewestNotesRead(notes);
        })
              : NoteScanner::NotesLoaded());
}

void LiveNoteStore::FilesChanged(const QSet<QString> &names)
{
    for (const QString &name : names) {
        if (const std::optional<QString> note = NoteTextFileFor(name))
            m_pending.insert(*note);
    }
    RereadPending();
}

// One set of files at a time; what changes meanwhile waits for the next set.
void LiveNoteStore::RereadPending()
{
    if (!m_store.IsLoaded() || m_pending.isEmpty() || m_scanner->IsRereading())
        return;
    const QStringList names(m_pending.begin(), m_pending.end());
    m_pending.clear();
    m_scanner->Reread(m_folder, names, [this](std::vector<RereadNote> notes) {
        for (const RereadNote &note : notes)
            m_store.Put(note.fileName, note.note);
        emit Changed();
        RereadPending();
    });
}
