#pragma once

#include "browser/NoteItem.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Every note of the folder while the notes list is open, newest first, read once and then kept
// up to date file by file, so that a search or another date range needs no disk. Views take a
// snapshot that later changes leave alone.
class NoteStore
{
public:
    using Notes = std::vector<TNoteItem>;

    bool IsLoaded() const { return m_notes != nullptr; }
    // The whole folder, sorted as ScanNotes sorts.
    void Load(Notes notes);
    void Clear() { m_notes.reset(); }
    std::shared_ptr<const Notes> Snapshot() const { return m_notes; }

    // A note read again: it takes its place by date, after the notes of the same date; none
    // removes the file's note.
    void Put(const QString &fileName, const std::optional<TNoteItem> &note);

private:
    Notes &Writable();

    std::shared_ptr<Notes> m_notes;
};
