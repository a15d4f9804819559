#pragma once

#include "common/system/FolderFiles.h"
#include "common/system/RegularFileRead.h"

#include <QString>
#include <functional>
#include <optional>

namespace pindra {

// A note text file as read: one whole version of it, never a mix of two.
struct NoteFileText
{
    RegularFileContent::Status status = RegularFileContent::Status::Failed;
    int errorCode = 0;                  // errno behind Missing and Failed; 0 for a file left unread
    QString text;                       // decoded (DecodeNoteText), when Read
    std::optional<qint64> createdMSecs; // birth time, else modification time, once the file was looked at
};

// The one way both programs read a note text file, while any note process may be saving it
// (InPlaceSave.h). A read is clean when, after it, no save has a complete record in the recovery
// file (a save writes the note only while it has) and the note's size, times and links are what they
// were before it (every save's change ends with a new modification time). A read that a save went
// through is done again, a few times; a save going on gives its record's whole content at once, and a
// dead writer's record is finished first (InterruptedSave.h). When no round comes out clean, the read
// takes the save lock itself, waiting for it at most a quarter of a second, so that no save of ours
// changes the note while it is read; the lock file it may make for that goes with the lock. A read
// that cannot have the lock either fails with EWOULDBLOCK rather than give a mixed text.
//
// Links are followed when reading, as the user may keep a note wherever they like; the finishing of a
// dead writer's save is the one step that refuses them.
class NoteFileReader
{
public:
    explicit NoteFileReader(const FolderFiles &folder) : m_folder(folder) {}

    // Reads the note name of the folder, of at most maxBytes. wanted, when given, is asked with the
    // file's date before anything is read; false leaves the file unread (Failed, error 0).
    NoteFileText read(const QString &name, qint64 maxBytes,
                      const std::function<bool(qint64 createdMSecs)> &wanted = {}) const;

private:
    const FolderFiles &m_folder;
};

// Reads the note text file at path as NoteFileReader does.
NoteFileText ReadNoteFile(const QString &path, qint64 maxBytes);

} // namespace pindra
