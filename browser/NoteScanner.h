#pragma once

#include "browser/NoteScan.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Runs the notes list's scans off the user-interface thread, so that a large folder never
// freezes the window. Each kind of work has a slot of its own: a new piece of work cancels the
// one before it in its slot, and only the newest result of a slot is handed over, on the
// user-interface thread.
class NoteScanner : public QObject
{
    Q_OBJECT
public:
    using RowsReady = std::function<void(std::vector<TNoteItem> rows)>;
    using NotesLoaded = std::function<void(std::vector<TNoteItem> notes)>;
    using NotesReread = std::function<void(std::vector<RereadNote> notes)>;

    explicit NoteScanner(RowsReady rowsReady, QObject *parent = nullptr);
    ~NoteScanner() override;

    // The rows of a view, read from the folder.
    void Start(const NoteScanRequest &request);
    // The rows of a view, picked from notes in memory; in the same slot as Start.
    void Select(std::shared_ptr<const std::vector<TNoteItem>> all, const NoteScanRequest &request);
    void Cancel();
    bool IsScanning() const;

    // Every note of the folder, for the store; newest, when given, gets the newest notes first,
    // while the rest are still being read.
    void Load(const QString &folder, NotesLoaded loaded, NotesLoaded newest = {});
    bool IsLoading() const;
    // A few notes of the folder read again; a slot of its own.
    void Reread(const QString &folder, const QStringList &names, NotesReread reread);
    bool IsRereading() const;
    // Every slot.
    void CancelAll();

private:
    struct Job;
    struct Receiver;
    struct Slot
    {
        std::shared_ptr<Job> running;
        quint64 generation = 0;
    };
    template <typename Result>
    void Run(Slot &slot, std::function<Result(const std::atomic<bool> &)> work,
             std::function<void(Result)> deliver);
    static void CancelSlot(Slot &slot);
    void LoadAll(const QString &folder, NotesLoaded loaded);

    RowsReady m_rowsReady;
    std::shared_ptr<Receiver> m_receiver;
    Slot m_view;
    Slot m_load;
    Slot m_newest;
    Slot m_reread;
};
