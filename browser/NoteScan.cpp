#include "browser/NoteScan.h"

#include "browser/NoteDate.h"
#include "browser/NoteFiles.h"
#include "browser/NoteSearch.h"
#include "common/system/FolderFiles.h"
#include "common/system/LocalTime.h"
#include "common/text/NoteFileReader.h"

#include <QStringList>
#include <QThread>
#include <algorithm>
#include <thread>
#include <variant>

namespace {

// A few readers keep the disk and the decoding busy; more only fight over two cores.
constexpr int MaxReaders = 4;
constexpr int EntriesPerTake = 32;

// Every "*.txt" (in any case) that is not a folder: hidden files, links, pipes and devices too (what
// is not a regular file is refused when read).
QStringList ListNoteFiles(const pindra::FolderFiles &files)
{
    return files.entryNamesEndingWith(".txt");
}

// The date is taken before the text is read, and a note outside the filter is not read at all. The
// note is read as the note program reads it: one whole version even while it is being saved, a save
// that a dead program left unfinished finished first.
std::optional<TNoteItem> ReadNote(const pindra::FolderFiles &files, const pindra::NoteFileReader &reader,
                                  const QString &name, const NoteScanRequest &request,
                                  const std::optional<NoteTextMatcher> &matcher, Utf8Arena &texts)
{
    std::optional<double> date;
    const auto inRange = [&](qint64 createdMSecs) {
        date = NoteDateFromFileTime(createdMSecs);
        return request.filter.Accepts(*date);
    };
    // With every date accepted, only the notes that are kept are dated.
    const pindra::NoteFileText note = request.filter.AcceptsAll()
                                          ? reader.read(name, MaxNoteFileBytes)
                                          : reader.read(name, MaxNoteFileBytes, inRange);
    if (note.status != pindra::RegularFileContent::Status::Read || !note.createdMSecs)
        return std::nullopt;
    if (matcher && !matcher->Matches(note.text))
        return std::nullopt;
    if (!date)
        date = NoteDateFromFileTime(*note.createdMSecs);
    TNoteItem item;
    item.Path = texts.AddString(request.folder + name);
    item.DateTime = *date;
    item.Color = ReadNoteColor(files, name);
    item.Note = NoteText::FromText(note.text, &texts);
    return item;
}

// Runs each(state, i) for every i below count, a few threads at once, taking entries in small
// runs; each thread has a State of its own.
template <typename State, typename Each>
void ForEachInParallelWith(qsizetype count, const std::atomic<bool> &cancelled, Each each)
{
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        State state;
        for (;;) {
            const qsizetype first = next.fetch_add(EntriesPerTake);
            if (first >= count || cancelled.load(std::memory_order_relaxed))
                return;
            const qsizetype last = std::min<qsizetype>(first + EntriesPerTake, count);
            for (qsizetype i = first; i < last; ++i)
                each(state, i);
        }
    };
    const int threads = std::clamp(QThread::idealThreadCount(), 1, MaxReaders);
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads && count > EntriesPerTake * i; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
}

template <typename Each>
void ForEachInParallel(qsizetype count, const std::atomic<bool> &cancelled, Each each)
{
    ForEachInParallelWith<std::monostate>(count, cancelled, [&](std::monostate &, qsizetype i) { each(i); });
}

// Fills one slot per listed file, in listing order, from a few threads at once.
std::vector<std::optional<TNoteItem>> ReadNotes(const pindra::FolderFiles &files, const QStringList &names,
                                                const NoteScanRequest &request,
                                                const std::atomic<bool> &cancelled)
{
    std::vector<std::optional<TNoteItem>> found(static_cast<size_t>(names.size()));
    if (!files.isOpen())
        return found;
    // The notes are dated in the time zone as it is now.
    pindra::ReloadLocalTimeZone();
    const pindra::NoteFileReader reader(files);
    std::optional<NoteTextMatcher> matcher;
    if (request.searchText)
        matcher.emplace(*request.searchText);
    // Each reading thread puts its texts together, so that they land in few large blocks.
    ForEachInParallelWith<Utf8Arena>(names.size(), cancelled, [&](Utf8Arena &texts, qsizetype i) {
        found[static_cast<size_t>(i)] = ReadNote(files, reader, names.at(i), request, matcher, texts);
    });
    return found;
}

std::vector<TNoteItem> KeptNotes(std::vector<std::optional<TNoteItem>> &found)
{
    std::vector<TNoteItem> notes;
    notes.reserve(found.size());
    for (std::optional<TNoteItem> &note : found) {
        if (note)
            notes.push_back(std::move(*note));
    }
    return notes;
}

} // namespace

std::vector<TNoteItem> ScanNotes(const NoteScanRequest &request, const std::atomic<bool> &cancelled)
{
    std::vector<TNoteItem> notes;
    if (request.filter.AcceptsNone())
        return notes;
    const pindra::FolderFiles files(request.folder);
    std::vector<std::optional<TNoteItem>> found = ReadNotes(files, ListNoteFiles(files), request, cancelled);
    notes = KeptNotes(found);
    SortNotes(notes);
    return notes;
}

std::vector<TNoteItem> NewestNotes(const QString &folder, int count, const std::atomic<bool> &cancelled)
{
    const pindra::FolderFiles files(folder);
    if (!files.isOpen() || count <= 0)
        return {};
    const QStringList names = ListNoteFiles(files);
    pindra::ReloadLocalTimeZone();
    struct Dated
    {
        qsizetype index = 0;
        double date = 0.0;
    };
    std::vector<Dated> dated(static_cast<size_t>(names.size()));
    ForEachInParallel(names.size(), cancelled, [&](qsizetype i) {
        const std::optional<pindra::FileState> state = files.entryState(names.at(i));
        dated[static_cast<size_t>(i)] = {i, state ? NoteDateFromFileTime(state->createdMSecs) : 0.0};
    });
    // Newest first; equal dates in the order of the listing, as the scan sorts.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const Dated &a, const Dated &b) { return a.date > b.date; });
    const pindra::NoteFileReader reader(files);
    const NoteScanRequest everything{folder, DateFilter(ShowAll, QDateTime(), 0, 0), std::nullopt};
    std::vector<TNoteItem> notes;
    Utf8Arena texts;
    for (const Dated &entry : dated) {
        if (static_cast<int>(notes.size()) == count || cancelled.load(std::memory_order_relaxed))
            break;
        if (std::optional<TNoteItem> note =
                ReadNote(files, reader, names.at(entry.index), everything, {}, texts))
            notes.push_back(std::move(*note));
    }
    SortNotes(notes);
    return notes;
}

std::vector<RereadNote> RereadNotes(const QString &folder, const QStringList &names,
                                    const std::atomic<bool> &cancelled)
{
    const NoteScanRequest everything{folder, DateFilter(ShowAll, QDateTime(), 0, 0), std::nullopt};
    std::vector<std::optional<TNoteItem>> found =
        ReadNotes(pindra::FolderFiles(folder), names, everything, cancelled);
    std::vector<RereadNote> reread;
    reread.reserve(found.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        reread.push_back({folder + names.at(i), std::move(found[static_cast<size_t>(i)])});
    return reread;
}

std::vector<TNoteItem> SelectNotes(const std::vector<TNoteItem> &all, const NoteScanRequest &request,
                                   const std::atomic<bool> &cancelled)
{
    if (request.filter.AcceptsNone())
        return {};
    std::optional<NoteTextMatcher> matcher;
    if (request.searchText)
        matcher.emplace(*request.searchText);
    // Each note is decoded for the search on the thread that looks at it; nothing is kept.
    std::vector<char> kept(all.size(), 0);
    ForEachInParallel(static_cast<qsizetype>(all.size()), cancelled, [&](qsizetype i) {
        const TNoteItem &note = all[static_cast<size_t>(i)];
        kept[static_cast<size_t>(i)] =
            request.filter.Accepts(note.DateTime) && (!matcher || matcher->Matches(note.Note));
    });
    std::vector<TNoteItem> rows;
    for (size_t i = 0; i < all.size(); ++i) {
        if (kept[i])
            rows.push_back(all[i]);
    }
    return rows;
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
