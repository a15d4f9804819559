#include "browser/NoteStore.h"

#include "browser/NoteScan.h"

#include <algorithm>

void NoteStore::Load(Notes notes)
{
    m_notes = std::make_shared<Notes>(std::move(notes));
}

NoteStore::Notes &NoteStore::Writable()
{
    // A snapshot still held by a view keeps what it saw; the store goes on with a copy, which
    // shares every note's text.
    if (m_notes.use_count() > 1)
        m_notes = std::make_shared<Notes>(*m_notes);
    return *m_notes;
}

void NoteStore::Put(const QString &fileName, const std::optional<TNoteItem> &note)
{
    if (!m_notes)
        return;
    Notes &notes = Writable();
    const QByteArray path = fileName.toUtf8();
    const auto same = [&path](const TNoteItem &item) { return item.Path.Bytes() == path; };
    notes.erase(std::remove_if(notes.begin(), notes.end(), same), notes.end());
    if (!note)
        return;
    const auto place =
        std::upper_bound(notes.begin(), notes.end(), *note,
                         [](const TNoteItem &a, const TNoteItem &b) { return CompareNotes(a, b) < 0; });
    notes.insert(place, *note);
}
