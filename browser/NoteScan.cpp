#include "browser/NoteScan.h"

#include "browser/NoteDate.h"
#include "browser/NoteFiles.h"
#include "browser/NoteSearch.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <thread>

namespace {

// A few readers keep the disk and the decoding busy; more only fight over two cores.
constexpr int MaxReaders = 4;
constexpr int EntriesPerTake = 32;

struct FolderListing
{
    QStringList noteNames;
    QSet<QString> recoveryNames; // recovery files of saves that were cut short or are running
};

FolderListing ListNoteFiles(const QString &folder)
{
    FolderListing listing;
    // Every "*.txt" that is not a folder: hidden files, pipes and devices too (they are refused
    // when read). The iterator closes the listing when it goes.
    QDirIterator it(folder, {QStringLiteral("*.txt"), QStringLiteral("*.recovery")},
                    QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().endsWith(QLatin1String(".recovery")))
            listing.recoveryNames.insert(it.fileName());
        else
            listing.noteNames.append(it.fileName());
    }
    return listing;
}

// A note whose writer died in the middle of a save gets its save finished before it is read, as the
// note program does when it opens one; a save still running is left alone.
void FinishInterruptedSaves(const QString &folder, const FolderListing &listing)
{
    if (listing.recoveryNames.isEmpty())
        return;
    for (const QString &name : listing.noteNames) {
        const QString path = folder + name;
        if (listing.recoveryNames.contains(QFileInfo(pindra::RecoveryFilePath(path)).fileName()))
            pindra::LoadTextFile(path);
    }
}

// The date is taken before the text is read, and a note outside the filter is not read at all.
std::optional<TNoteItem> ReadNote(const pindra::FolderFiles &files, const QString &name,
                                  const NoteScanRequest &request,
                                  const std::optional<NoteTextMatcher> &matcher)
{
    std::optional<double> date;
    const auto inRange = [&](qint64 createdMSecs) {
        date = NoteDateFromFileTime(QDateTime::fromMSecsSinceEpoch(createdMSecs, Qt::UTC));
        return request.filter.Accepts(*date);
    };
    // With every date accepted, only the notes that are kept are dated.
    const pindra::FolderFiles::DatedContent file = request.filter.AcceptsAll()
                                                       ? files.readDated(name, MaxNoteFileBytes)
                                                       : files.readDated(name, MaxNoteFileBytes, inRange);
    if (file.content.status != pindra::RegularFileContent::Status::Read || !file.createdMSecs)
        return std::nullopt;
    const QByteArray &bytes = file.content.bytes;
    if (matcher && !matcher->MatchesFileBytes(bytes))
        return std::nullopt;
    if (!date)
        date = NoteDateFromFileTime(QDateTime::fromMSecsSinceEpoch(*file.createdMSecs, Qt::UTC));
    TNoteItem item;
    item.FileName = request.folder + name;
    item.DateTime = *date;
    item.Color = ReadNoteColor(files, name);
    item.Note = NoteLines(pindra::DecodeNoteText(bytes));
    return item;
}

// Fills one slot per listed file, in listing order, from a few threads at once.
std::vector<std::optional<TNoteItem>> ReadNotes(const QStringList &names, const NoteScanRequest &request,
                                                const std::atomic<bool> &cancelled)
{
    std::vector<std::optional<TNoteItem>> found(static_cast<size_t>(names.size()));
    const pindra::FolderFiles files(request.folder);
    if (!files.isOpen())
        return found;
    std::optional<NoteTextMatcher> matcher;
    if (request.searchText)
        matcher.emplace(*request.searchText);
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (;;) {
            const qsizetype first = next.fetch_add(EntriesPerTake);
            if (first >= names.size() || cancelled.load(std::memory_order_relaxed))
                return;
            const qsizetype last = std::min<qsizetype>(first + EntriesPerTake, names.size());
            for (qsizetype i = first; i < last; ++i)
                found[static_cast<size_t>(i)] = ReadNote(files, names.at(i), request, matcher);
        }
    };
    const int readers = std::clamp(QThread::idealThreadCount(), 1, MaxReaders);
    std::vector<std::thread> helpers;
    for (int i = 1; i < readers && names.size() > EntriesPerTake * i; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    return found;
}

} // namespace

std::vector<TNoteItem> ScanNotes(const NoteScanRequest &request, const std::atomic<bool> &cancelled)
{
    std::vector<TNoteItem> notes;
    if (request.filter.AcceptsNone())
        return notes;
    const FolderListing listing = ListNoteFiles(request.folder);
    FinishInterruptedSaves(request.folder, listing);
    std::vector<std::optional<TNoteItem>> found = ReadNotes(listing.noteNames, request, cancelled);
    notes.reserve(found.size());
    for (std::optional<TNoteItem> &note : found) {
        if (note)
            notes.push_back(std::move(*note));
    }
    SortNotes(notes);
    return notes;
}

int CompareNotes(const TNoteItem &a, const TNoteItem &b)
{
    if (b.DateTime > a.DateTime)
        return 1;
    if (b.DateTime < a.DateTime)
        return -1;
    return 0;
}

void SortNotes(std::vector<TNoteItem> &notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TNoteItem &a, const TNoteItem &b) { return CompareNotes(a, b) < 0; });
}
