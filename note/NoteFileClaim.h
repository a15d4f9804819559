#pragma once

#include "common/system/FileLock.h"

#include <QDateTime>
#include <QString>

// A note's text file name, held for this note alone while it lives.
//
// Notes are named after the second they were created in, so two notes started within one second would
// write the same file. A claim is an exclusively locked file in the user's private runtime folder; a name
// whose claim another live note holds, or whose text or parameters file already exists in the notes
// folder, is skipped by moving the time one second on. The lock goes with the process, so a note that
// crashed frees its name at once.
class NoteFileClaim
{
public:
    NoteFileClaim() = default;
    NoteFileClaim(const NoteFileClaim &) = delete;
    NoteFileClaim &operator=(const NoteFileClaim &) = delete;
    NoteFileClaim(NoteFileClaim &&other) noexcept = default;
    NoteFileClaim &operator=(NoteFileClaim &&other) noexcept = default;

    // The first free name at or after createdAt in notesFolder (which ends with '/'). claimFolder is a
    // private folder for the claim files; when it is empty, or a claim cannot be taken there, only the
    // files in the notes folder are looked at.
    static NoteFileClaim Claim(const QString &notesFolder, const QDateTime &createdAt,
                               const QString &claimFolder);

    QString textFileName() const { return textFileName_; }

    // Gives the name up, for instance when the note opens an existing file instead.
    void release();

private:
    QString textFileName_;
    pindra::ScopedFileLock claimLock_;
};

// The folder the programs keep their claims in, created on demand; empty when there is no safe one.
QString NoteClaimFolder();
