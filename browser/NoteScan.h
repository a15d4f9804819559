#pragma once

#include "browser/DateFilter.h"
#include "browser/NoteItem.h"

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

// What one rebuild of the notes list looks for.
struct NoteScanRequest
{
    QString folder; // ends with "/"
    DateFilter filter;
    std::optional<QString> searchText; // none: list by date alone
};

// Reads the notes folder: every "*.txt" entry that is not a folder, dated, filtered and (with a
// search text) matched, newest first; notes of equal date keep the order of the listing. Files
// that cannot be read are left out. Stops early, with what it has, once cancelled is set.
std::vector<TNoteItem> ScanNotes(const NoteScanRequest &request, const std::atomic<bool> &cancelled);

// The newest count notes of the folder, read before the rest: the order needs only the dates, which
// the folder's entries give without reading a file. Notes that cannot be read are left out.
std::vector<TNoteItem> NewestNotes(const QString &folder, int count, const std::atomic<bool> &cancelled);

// One note file of the folder read again after it changed: the note as ScanNotes would list it
// with every date accepted, or none when it is gone or cannot be read.
struct RereadNote
{
    QString fileName; // full path
    std::optional<TNoteItem> note;
};
std::vector<RereadNote> RereadNotes(const QString &folder, const QStringList &names,
                                    const std::atomic<bool> &cancelled);

// The rows of one view from every note of the folder in memory (newest first, as ScanNotes gives
// them): the same rows in the same order that ScanNotes would give for the request.
std::vector<TNoteItem> SelectNotes(const std::vector<TNoteItem> &all, const NoteScanRequest &request,
                                   const std::atomic<bool> &cancelled);

// The list's compare rule: +1 when b is later than a, -1 when earlier, 0 when equal.
int CompareNotes(const TNoteItem &a, const TNoteItem &b);

// Sorts ascending by CompareNotes, keeping the order of equal rows.
void SortNotes(std::vector<TNoteItem> &notes);
