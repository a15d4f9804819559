#pragma once

#include "browser/NoteScanner.h"
#include "browser/NoteStore.h"
#include "common/system/FolderWatch.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

// The notes list's copy of the notes folder while the list is open: every note read once, off the
// user-interface thread, and then only the files that the folder's change events name read again
// (a note program's save, another program's new, changed or removed file). An overflow of the
// change queue reads the whole folder again. Closing frees it all.
class LiveNoteStore : public QObject
{
    Q_OBJECT
public:
    explicit LiveNoteStore(QObject *parent = nullptr);

    void Open(const QString &folder);
    void Close();

    bool IsLoaded() const { return m_store.IsLoaded(); }
    bool IsLoading() const { return m_scanner->IsLoading(); }
    // Takes in every change made so far; afterwards HasPendingChanges says whether the store is
    // still reading some of them.
    void CatchUp() { m_watch->TellNow(); }
    // Changes seen but not in the store yet.
    bool HasPendingChanges() const;
    std::shared_ptr<const NoteStore::Notes> Snapshot() const { return m_store.Snapshot(); }
    // The list removed this note's file itself.
    void Forget(const QString &fileName) { m_store.Put(fileName, std::nullopt); }

    // The text file whose row a changed file of the folder touches: a note's text or parameters
    // file; none for anything else (a save's recovery record, other files).
    static std::optional<QString> NoteTextFileFor(const QString &changedName);

signals:
    // The store holds new contents: after the first read and after each set of files read again.
    void Changed();
    // The newest notes of the folder, read first while the store is still loading.
    void NewestNotesRead(const std::vector<TNoteItem> &notes);

private:
    void Load();
    void ReleaseReadingMemory();
    void FilesChanged(const QSet<QString> &names);
    void RereadPending();

    QString m_folder;
    NoteStore m_store;
    pindra::FolderWatch *m_watch = nullptr;
    NoteScanner *m_scanner = nullptr;
    QSet<QString> m_pending;
};
