// The notes list's rules that need no window: date filter, note dates, sorting, search, the scan
// of the notes folder, cutting lines to the row and the row heights.
#include "browser/DateFilter.h"
#include "browser/DeleteConfirmation.h"
#include "browser/FitText.h"
#include "browser/NoteDate.h"
#include "browser/NoteDateText.h"
#include "browser/NoteRowMetrics.h"
#include "browser/NoteScan.h"
#include "browser/NoteSearch.h"
#include "browser/NoteStore.h"
#include "browser/SharedUtf8.h"
#include "common/settings/DayCount.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"
#include "tests/browser/NoteFolderFixture.h"
#include "tests/support/EarlierVersionRecord.h"
#include "tests/support/MemoryFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace pindra;

namespace {
// Every date here is compared as the day count from DateTimeToDays, the unit of
// TNoteItem::DateTime.
double Days(const QDateTime &dt)
{
    return DateTimeToDays(dt);
}

// No time spec is given, so the result is in local time.
QDateTime At(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

TNoteItem Item(const QString &name, double date, int lines = 1)
{
    TNoteItem item;
    item.SetFileName(name);
    item.DateTime = date;
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text.append(QStringLiteral("line %1").arg(i));
    item.Note = NoteText::FromLines(text);
    return item;
}

// Returns 0 when stat fails; the recovery record below stores this number for the note it belongs
// to.
quint64 InodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// An unreadable file yields marker bytes, so a comparison with the real contents fails instead of
// passing on empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

// Scans with a cancel flag that never turns true and a filter built for the current time.
std::vector<TNoteItem> Scan(const QString &folder, int entry, std::optional<QString> search = std::nullopt)
{
    const std::atomic<bool> cancelled{false};
    return ScanNotes(NoteScanRequest{folder, DateFilter(entry, QDateTime::currentDateTime(), 0, 0), search},
                     cancelled);
}
} // namespace

class TestBrowserRules : public QObject
{
    Q_OBJECT

private slots:
    void dateFilter_data();
    void dateFilter();
    void noteDateIsCutToEvenSeconds();
    void noteDateOfFile();
    void sortIsNewestFirstAndStable();
    void search_data();
    void search();
    void scanReadsNotesAndSkipsWhatItCannotRead();
    void scanSearchesTextOnly();
    void selectingFromMemoryGivesTheScansRows_data();
    void selectingFromMemoryGivesTheScansRows();
    void storeTakesRereadNotesInDateOrder();
    void scanFinishesAnInterruptedSave();
    void scanLeavesAFileBehindALinkAlone();
    void scanBesideSavesShowsWholeVersions();
    void oddParametersFilesGiveDefaultColour();
    void dateTextLeavesOutMidnight();
    void fitText_data();
    void fitText();
    void noteTextLines_data();
    void noteTextLines();
    void arenaKeepsEveryString();
    void rowHeights_data();
    void rowHeights();
    void deletePreview_data();
    void deletePreview();
};

void TestBrowserRules::dateFilter_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("note");
    QTest::addColumn<bool>("accepted");

    // A fixed noon-ish "now", so each row's bounds do not depend on when the test runs.
    const QDateTime now = At(2025, 6, 18, 12, 30);
    // This week reaches back to 00:00:00 seven days before now (11 June) and no further: 10 June
    // 23:59:59 is out.
    QTest::newRow("this week: today") << int(ThisWeek) << now << At(2025, 6, 18, 23, 59, 58) << true;
    QTest::newRow("this week: 7 days back at 00:00:00") << int(ThisWeek) << now << At(2025, 6, 11) << true;
    QTest::newRow("this week: 8 days back at 23:59:59")
        << int(ThisWeek) << now << At(2025, 6, 10, 23, 59, 59) << false;
    // The previous week covers 7 to 14 days back; a note from today is not in it.
    QTest::newRow("previous week: 7 days back") << int(PreviousWeek) << now << At(2025, 6, 11, 18) << true;
    QTest::newRow("previous week: 14 days back") << int(PreviousWeek) << now << At(2025, 6, 4) << true;
    QTest::newRow("previous week: today") << int(PreviousWeek) << now << now << false;
    // One month back from 31 March lands on the last day of February: 28 February is in, 27
    // February out.
    QTest::newRow("this month on 31 March: 28 February")
        << int(ThisMonth) << At(2025, 3, 31, 9) << At(2025, 2, 28, 0, 0, 2) << true;
    QTest::newRow("this month on 31 March: 27 February")
        << int(ThisMonth) << At(2025, 3, 31, 9) << At(2025, 2, 27, 23, 59, 58) << false;
    // In a leap year the same step lands on 29 February, so 28 February is out.
    QTest::newRow("leap year: 29 February")
        << int(ThisMonth) << At(2024, 3, 31, 9) << At(2024, 2, 29) << true;
    QTest::newRow("leap year: 28 February")
        << int(ThisMonth) << At(2024, 3, 31, 9) << At(2024, 2, 28, 23) << false;
    QTest::newRow("previous month") << int(PreviousMonth) << At(2025, 3, 31) << At(2025, 1, 31) << true;
    QTest::newRow("this year") << int(ThisYear) << now << At(2024, 6, 18) << true;
    QTest::newRow("previous year") << int(PreviousYear) << now << At(2024, 6, 17) << true;
    QTest::newRow("previous year: too old") << int(PreviousYear) << now << At(2023, 6, 17) << false;
    QTest::newRow("show all") << int(ShowAll) << now << At(1970, 1, 1) << true;
    // An entry of -1 or one past the known entries accepts no note at all.
    QTest::newRow("no entry") << -1 << now << now << false;
    QTest::newRow("outside the entries") << 9 << now << now << false;
}

void TestBrowserRules::dateFilter()
{
    QFETCH(int, entry);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, note);
    QFETCH(bool, accepted);
    QCOMPARE(DateFilter(entry, now, 0, 0).Accepts(Days(note)), accepted);
}

void TestBrowserRules::noteDateIsCutToEvenSeconds()
{
    const auto fileDate = [](const QDateTime &time) {
        // The file time is given in milliseconds since the epoch.
        return NoteDateFromFileTime(time.toMSecsSinceEpoch());
    };
    // 10:20:33.900 becomes 10:20:32: the milliseconds go and an odd second is cut down to even.
    QCOMPARE(fileDate(QDateTime(QDate(2025, 6, 1), QTime(10, 20, 33, 900))),
             Days(At(2025, 6, 1, 10, 20, 32)));
    QCOMPARE(fileDate(At(2025, 6, 1, 10, 20, 32)), Days(At(2025, 6, 1, 10, 20, 32)));
    // Outside the old DOS range the date stays what it is.
    QCOMPARE(fileDate(At(1975, 5, 5, 5, 5, 5)), Days(At(1975, 5, 5, 5, 5, 4)));
    // 05 seconds become 04 here too, and in the 1960 row 07 becomes 06: only the second is cut.
    QCOMPARE(fileDate(At(2150, 1, 2, 3, 4, 5)), Days(At(2150, 1, 2, 3, 4, 4)));
    QCOMPARE(fileDate(At(1960, 3, 4, 5, 6, 7)), Days(At(1960, 3, 4, 5, 6, 6)));
    // A UTC file time is shown in local time.
    const QDateTime utc(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    // The same instant shown in local time, whatever the machine's zone.
    QCOMPARE(fileDate(utc), Days(utc.toLocalTime()));
}

void TestBrowserRules::noteDateOfFile()
{
    QTemporaryDir dir;
    WriteNote(dir.path() + QLatin1Char('/'), QStringLiteral("a"), QStringLiteral("x"));
    const QDateTime now = QDateTime::currentDateTime();
    // The note's date comes from the file just written, so it lies within 3 s of now, which covers
    // the cut to even seconds.
    const std::vector<TNoteItem> notes = Scan(dir.path() + QLatin1Char('/'), ShowAll);
    QCOMPARE(notes.size(), size_t(1));
    const QDateTime noteDate = DaysToDateTime(notes.front().DateTime);
    QVERIFY(qAbs(noteDate.secsTo(now)) <= 3);
    QCOMPARE(noteDate.time().second() % 2, 0);
    QCOMPARE(noteDate.time().msec(), 0);
}

void TestBrowserRules::sortIsNewestFirstAndStable()
{
    std::vector<TNoteItem> items;
    // Sixty notes named by their index, every third one dated 2.0 and the rest 1.0, plus one
    // newest at 3.0.
    for (int i = 0; i < 60; ++i)
        items.push_back(Item(QString::number(i), i % 3 == 0 ? 2.0 : 1.0));
    items.push_back(Item(QStringLiteral("newest"), 3.0));
    SortNotes(items);
    QCOMPARE(items.front().FileName(), QStringLiteral("newest"));
    for (size_t i = 1; i < items.size(); ++i) {
        // Newest first; among equal dates the numeric names must still rise, i.e. the input order
        // is kept.
        QVERIFY(items[i - 1].DateTime >= items[i].DateTime);
        if (items[i - 1].DateTime == items[i].DateTime)
            QVERIFY2(items[i - 1].FileName().toInt() < items[i].FileName().toInt(),
                     "equal dates changed order");
    }
    // CompareNotes returns 1 when the first note is older, so the older one sorts after.
    QCOMPARE(CompareNotes(Item({}, 1.0), Item({}, 2.0)), 1);
    QCOMPARE(CompareNotes(Item({}, 2.0), Item({}, 1.0)), -1);
    QCOMPARE(CompareNotes(Item({}, 2.0), Item({}, 2.0)), 0);
}

void TestBrowserRules::search_data()
{
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("noteText");
    QTest::addColumn<bool>("found");

    // Case is ignored, and the search may match on any line of the note.
    QTest::newRow("case ignored on any line") << "abc"
                                              << "first\nxABCx\n"
                                              << true;
    QTest::newRow("not there") << "abd"
                               << "first\nxABCx\n"
                               << false;
    QTest::newRow("beyond ASCII") << QStringLiteral("\u00C4RGER") << QStringLiteral("so ein \u00E4rger")
                                  << true;
    // The space in the search must match a space in the note.
    QTest::newRow("spaces count") << "a b"
                                  << "ab" << false;
    // Lines are matched as if joined by CR LF, so a search with CR LF can span two lines and one
    // with LF alone cannot.
    QTest::newRow("across lines with CR LF") << "end\r\nstart"
                                             << "the end\nstart again" << true;
    QTest::newRow("across lines with LF alone") << "end\nstart"
                                                << "the end\nstart again" << false;
    // No break follows the last line, so a search ending in CR LF cannot match there.
    QTest::newRow("no break after the last line") << "end\r\n"
                                                  << "the end\n"
                                                  << false;
    // An ASCII search in a note that is not ASCII: the Kelvin sign folds to k.
    QTest::newRow("ASCII search, sign that folds to ASCII")
        << "kelvin" << QStringLiteral("273 \u212Aelvin") << true;
    // No folding of one character into two: ß does not match "ss".
    QTest::newRow("ASCII search, letters beyond ASCII")
        << "strasse" << QStringLiteral("Stra\u00DFe") << false;
    QTest::newRow("ASCII, every letter's case") << "QzXw"
                                                << "-qZxW-" << true;
    // Only letters fold: '@' must not match '`', which lies 0x20 away as upper and lower case
    // letters do, nor '['.
    QTest::newRow("ASCII, punctuation is not a letter") << "a@b"
                                                        << "A`B a[b" << false;
}

void TestBrowserRules::search()
{
    QFETCH(QString, searchText);
    QFETCH(QString, noteText);
    QFETCH(bool, found);
    const NoteTextMatcher matcher(searchText);
    // The matcher is tried on the plain string here and on the list's NoteText form next.
    QCOMPARE(matcher.Matches(noteText), found);
    // The list's kept notes match alike.
    QCOMPARE(matcher.Matches(NoteText::FromText(noteText)), found);
}

void TestBrowserRules::scanReadsNotesAndSkipsWhatItCannotRead()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Set up around the readable notes: a folder named folder.txt, a link to it, a pipe, a 17 MiB
    // file and a parameters file without a note; only the four notes must be listed.
    WriteNote(folder, QStringLiteral("green"), QStringLiteral("one\ntwo\n"), 0x00FF00);
    WriteNote(folder, QStringLiteral("plain"), QStringLiteral("no parameters"));
    WriteNote(folder, QStringLiteral(".hidden"), QStringLiteral("hidden too"));
    WriteNote(folder, QStringLiteral("upper"), QStringLiteral("any case"));
    // Renamed after writing, so the upper-case extension is the only difference from a plain note.
    QVERIFY(QFile::rename(folder + QStringLiteral("upper.txt"), folder + QStringLiteral("UPPER.TXT")));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder.txt")));
    QVERIFY(QFile::link(folder + QStringLiteral("folder.txt"), folder + QStringLiteral("to folder.txt")));
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("pipe.txt")).constData(), 0600) == 0);
    QFile big(folder + QStringLiteral("big.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(17LL * 1024 * 1024));
    big.close();
    QFile other(folder + QStringLiteral("other.npm"));
    QVERIFY(other.open(QIODevice::WriteOnly));

    QElapsedTimer timer;
    timer.start();
    const std::vector<TNoteItem> notes = Scan(folder, ShowAll);
    // Opening a pipe for reading waits for a writer, so a scan that opened pipe.txt would run past
    // this bound.
    QVERIFY2(timer.elapsed() < 5000, "the scan waited on the pipe");
    QStringList names;
    for (const TNoteItem &note : notes)
        names.append(QFileInfo(note.FileName()).fileName());
    names.sort();
    QCOMPARE(names, (QStringList{".hidden.txt", "UPPER.TXT", "green.txt", "plain.txt"}));
    for (const TNoteItem &note : notes) {
        QVERIFY(!note.ShowAllNote);
        if (note.FileName().endsWith(QStringLiteral("/green.txt"))) {
            QCOMPARE(note.Color, quint32(0x00FF00));
            // The note was written as "one\ntwo\n": the final break adds no empty line.
            QCOMPARE(note.Note.Lines(), (QStringList{"one", "two"}));
        } else {
            QCOMPARE(note.Color, TNoteItem::DefaultColor);
        }
    }
    // An entry of -1 accepts no date, so the scan lists nothing.
    QVERIFY(Scan(folder, -1).empty());
}

void TestBrowserRules::scanSearchesTextOnly()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // "abc" is in this file's name but not its text, and the scan must not list it.
    WriteNote(folder, QStringLiteral("abc name"), QStringLiteral("nothing here"));
    WriteNote(folder, QStringLiteral("match"), QStringLiteral("line\nxABCx"));
    // In UTF-8, as another editor might leave a note.
    QFile utf8(folder + QStringLiteral("utf8 match.txt"));
    // Raw UTF-8 without the UTF-16 form WriteNote uses; the scan still finds the match and decodes
    // the text.
    QVERIFY(utf8.open(QIODevice::WriteOnly) && utf8.write("\xC3\xA4\nyAbCy") > 0);
    utf8.close();
    const std::vector<TNoteItem> notes = Scan(folder, ShowAll, QStringLiteral("abc"));
    QCOMPARE(notes.size(), size_t(2));
    for (const TNoteItem &note : notes) {
        if (note.FileName().endsWith(QStringLiteral("/match.txt")))
            QCOMPARE(note.Note.Lines(), (QStringList{"line", "xABCx"}));
        else
            QCOMPARE(note.Note.Lines(), (QStringList{QStringLiteral("\u00E4"), "yAbCy"}));
    }
}

// A view picked from every note in memory has exactly the rows, order and texts that reading the
// folder for that view gives.
void TestBrowserRules::selectingFromMemoryGivesTheScansRows_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("searchText"); // null: no search
    QTest::newRow("show all") << int(ShowAll) << QString();
    QTest::newRow("this week") << int(ThisWeek) << QString();
    QTest::newRow("previous year: none") << int(PreviousYear) << QString();
    QTest::newRow("no entry") << -1 << QString();
    // The search rows use a mixed-case word, a letter beyond Latin-1, and a search across a line
    // break.
    QTest::newRow("a word, any case") << int(ShowAll) << QStringLiteral("mILk");
    QTest::newRow("beyond Latin-1") << int(ThisWeek) << QStringLiteral("\u00FCber");
    QTest::newRow("across a line break") << int(ShowAll) << QStringLiteral("milk\r\nbread");
    QTest::newRow("nothing found") << int(ShowAll) << QStringLiteral("qzxw");
}

void TestBrowserRules::selectingFromMemoryGivesTheScansRows()
{
    QFETCH(int, entry);
    QFETCH(QString, searchText);
    // A null string stands for no search; an empty string would still be a search.
    const std::optional<QString> search = searchText.isNull() ? std::nullopt : std::optional(searchText);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Six texts cycled over 30 notes, each with its own colour, so a mixed-up row shows in text or
    // colour.
    const QStringList texts = {QStringLiteral("buy milk\nbread"),
                               QStringLiteral("MILK"),
                               QStringLiteral("\u00DCberweisung\nmilk"),
                               QStringLiteral("bread\nmilk"),
                               QString(),
                               QStringLiteral("server room")};
    for (int i = 0; i < 30; ++i)
        WriteNote(folder, QStringLiteral("note %1").arg(i), texts.at(i % texts.size()), quint32(i));
    const std::atomic<bool> cancelled{false};
    // The whole folder, read once, plays the part of the notes already in memory.
    const std::vector<TNoteItem> all = Scan(folder, ShowAll);
    QCOMPARE(all.size(), size_t(30));

    const NoteScanRequest request{folder, DateFilter(entry, QDateTime::currentDateTime(), 0, 0), search};
    const std::vector<TNoteItem> scanned = ScanNotes(request, cancelled);
    // SelectNotes filters the in-memory notes with the same request the folder scan gets, and must
    // give the same rows.
    const std::vector<TNoteItem> selected = SelectNotes(all, request, cancelled);
    QCOMPARE(selected.size(), scanned.size());
    for (size_t i = 0; i < scanned.size(); ++i) {
        QCOMPARE(selected[i].FileName(), scanned[i].FileName());
        QCOMPARE(selected[i].Note.Lines(), scanned[i].Note.Lines());
        QCOMPARE(selected[i].Color, scanned[i].Color);
    }

    // The newest notes, read before the rest, are the top rows of the whole folder.
    const std::vector<TNoteItem> newest = NewestNotes(folder, 7, cancelled);
    // NewestNotes with a count of 7 gives exactly the first seven rows of the full scan.
    QCOMPARE(newest.size(), size_t(7));
    for (size_t i = 0; i < newest.size(); ++i) {
        QCOMPARE(newest[i].FileName(), all[i].FileName());
        QCOMPARE(newest[i].Note.Lines(), all[i].Note.Lines());
        QCOMPARE(newest[i].Color, all[i].Color);
    }
}

void TestBrowserRules::storeTakesRereadNotesInDateOrder()
{
    NoteStore store;
    // Put before Load changes nothing and does not count as loaded.
    store.Put(QStringLiteral("x"), Item(QStringLiteral("x"), 1.0)); // nothing to change before a load
    QVERIFY(!store.IsLoaded());
    // Loaded newest first: c at 3.0, b1 at 2.0, a at 1.0.
    store.Load(
        {Item(QStringLiteral("c"), 3.0), Item(QStringLiteral("b1"), 2.0), Item(QStringLiteral("a"), 1.0)});
    // Held across the Puts below, to show they do not change a snapshot already taken.
    const std::shared_ptr<const NoteStore::Notes> before = store.Snapshot();
    const auto names = [](const NoteStore::Notes &notes) {
        QStringList list;
        for (const TNoteItem &note : notes)
            list.append(note.FileName());
        return list;
    };

    store.Put(QStringLiteral("b2"), Item(QStringLiteral("b2"), 2.0)); // new, after the same date
    store.Put(QStringLiteral("d"), Item(QStringLiteral("d"), 4.0));   // new, newest
    store.Put(QStringLiteral("a"), Item(QStringLiteral("a"), 5.0));   // saved again: moves up
    store.Put(QStringLiteral("c"), std::nullopt);                     // removed
    store.Put(QStringLiteral("gone"), std::nullopt);                  // never there
    // a at 5.0, d at 4.0, then b1 and b2 both at 2.0 with b1, which was there first, ahead.
    QCOMPARE(names(*store.Snapshot()), (QStringList{"a", "d", "b1", "b2"}));
    // A view that took the store before keeps what it saw.
    QCOMPARE(names(*before), (QStringList{"c", "b1", "a"}));
}

// A note program killed in the middle of a save left the note torn and a complete recovery file
// beside it: the list shows the new text, as the note would on opening it, and nothing else.
void TestBrowserRules::scanFinishesAnInterruptedSave()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("torn.txt");
    // Bytes 2 and 3 of the old encoding are overwritten with the new text's encoding less its
    // first two bytes, leaving a file that begins like the new text but goes on with the old.
    QByteArray torn = EncodeNoteText(QStringLiteral("Old text, longer than the new one"));
    torn.replace(2, 2, EncodeNoteText(QStringLiteral("N")).mid(2));
    QFile note(path);
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write(torn) == torn.size());
    note.close();
    QFile recovery(RecoveryFilePath(path));
    // The record holds the complete new text and the inode of the note it belongs to.
    const QByteArray record = EncodeRecoveryRecord(EncodeNoteText(QStringLiteral("N")), InodeOf(path));
    QVERIFY(recovery.open(QIODevice::WriteOnly) && recovery.write(record) == record.size());
    recovery.close();

    const std::vector<TNoteItem> notes = Scan(folder, ShowAll);
    QCOMPARE(notes.size(), size_t(1));
    QCOMPARE(notes.front().Note.Lines(), QStringList{QStringLiteral("N")});
    // Once the save is finished the recovery file is gone.
    QVERIFY(!QFile::exists(RecoveryFilePath(path)));
}

// Someone who can write into the notes folder leaves a note that links to a file elsewhere, and a
// recovery file beside it: listing the notes must not write the record into that file.
void TestBrowserRules::scanLeavesAFileBehindALinkAlone()
{
    QTemporaryDir notes;
    QTemporaryDir elsewhere;
    const QString folder = notes.path() + QLatin1Char('/');
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    const QByteArray targetBytes = QByteArray("user's own file\n");
    QFile targetFile(target);
    QVERIFY(targetFile.open(QIODevice::WriteOnly) && targetFile.write(targetBytes) == targetBytes.size());
    targetFile.close();
    const QString link = folder + QStringLiteral("link.txt");
    // The note in the folder is a symbolic link to a file outside it.
    QVERIFY(QFile::link(target, link));
    // One of an earlier version, which names no file, so that only the link gives it away.
    const QByteArray record = EarlierVersionRecord(EncodeNoteText(QStringLiteral("planted")));
    QFile recovery(RecoveryFilePath(link));
    QVERIFY(recovery.open(QIODevice::WriteOnly) && recovery.write(record) == record.size());
    recovery.close();

    const std::vector<TNoteItem> rows = Scan(folder, ShowAll);
    QCOMPARE(rows.size(), size_t(1));
    // The row shows the target's text through the link, but the scan writes nothing to it.
    QCOMPARE(rows.front().Note.Lines(), QStringList{QStringLiteral("user's own file")});
    QCOMPARE(FileBytes(target), targetBytes);
    // The recovery file stays exactly as it was left.
    QCOMPARE(FileBytes(RecoveryFilePath(link)), record);
}

// One thread saves a long and a shorter text in turn, as a note process does at each key release,
// while the notes list scans the folder: each scan shows one of the two texts whole.
void TestBrowserRules::scanBesideSavesShowsWholeVersions()
{
    const std::unique_ptr<QTemporaryDir> dir = MemoryTemporaryDir();
    QVERIFY(dir->isValid());
    const QString folder = dir->path() + QLatin1Char('/');
    const QString longText(300000, QLatin1Char('a'));
    const QString shortText(200000, QLatin1Char('b'));
    const QString path = WriteNote(folder, QStringLiteral("saved"), shortText);
    // Even-numbered saves write the long text and odd ones the short, so the last save, number
    // 299, writes the short one.
    constexpr int Saves = 300;
    std::atomic<bool> saving{true};
    std::atomic<int> failedSaves{0};
    std::thread saver([&] {
        for (int i = 0; i < Saves; ++i) {
            if (!SaveTextFile(path, i % 2 ? shortText : longText))
                ++failedSaves;
        }
        // Scans go on until the saves have settled, so the last scans also see the final state.
        WaitForSavesToSettle();
        saving = false;
    });
    int scans = 0;
    int torn = 0;
    int missing = 0;
    // Each scan must list exactly one note holding one of the two texts whole: missing counts lost
    // or extra rows, torn counts mixed texts.
    while (saving) {
        const std::vector<TNoteItem> notes = Scan(folder, ShowAll);
        ++scans;
        if (notes.size() != 1)
            ++missing;
        else if (notes.front().Note.Lines() != QStringList{longText} &&
                 notes.front().Note.Lines() != QStringList{shortText})
            ++torn;
    }
    saver.join();
    // Logged only; no minimum number of scans is required.
    qDebug("%d scans beside %d saves", scans, Saves);
    QCOMPARE(failedSaves.load(), 0);
    QCOMPARE(torn, 0);
    QCOMPARE(missing, 0);
}

void TestBrowserRules::oddParametersFilesGiveDefaultColour()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Each of the first three parameters files is one a reader must not get stuck on: a folder, a
    // pipe, and a link to /dev/zero, which never ends.
    WriteNote(folder, QStringLiteral("folder"), QStringLiteral("a"));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder.npm")));
    WriteNote(folder, QStringLiteral("pipe"), QStringLiteral("b"));
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("pipe.npm")).constData(), 0600) == 0);
    WriteNote(folder, QStringLiteral("endless"), QStringLiteral("c"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("endless.npm")));
    WriteNote(folder, QStringLiteral("hex"), QStringLiteral("d"));
    QFile hex(folder + QStringLiteral("hex.npm"));
    QVERIFY(hex.open(QIODevice::WriteOnly));
    // Lower-case section and key, spaces around them and a hex value with 0x: the colour is still
    // read as 0xFF.
    hex.write("\xEF\xBB\xBF[parameters]\r\n  color = 0xFF \r\n");
    hex.close();

    // All four notes are listed; only the one with a readable hex colour gets a colour, the rest
    // the default.
    const std::vector<TNoteItem> notes = Scan(folder, ShowAll);
    QCOMPARE(notes.size(), size_t(4));
    for (const TNoteItem &note : notes) {
        const bool isHex = note.FileName().endsWith(QStringLiteral("/hex.txt"));
        QCOMPARE(note.Color, isHex ? quint32(0xFF) : TNoteItem::DefaultColor);
    }
}

void TestBrowserRules::dateTextLeavesOutMidnight()
{
    // A fixed English (US) locale, so the expected date and time forms do not depend on the
    // machine.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString date = locale.toString(QDate(2025, 6, 1), QLocale::ShortFormat);
    // At exactly midnight only the date is shown.
    QCOMPARE(NoteDateText(Days(At(2025, 6, 1)), locale), date);
    const QString withTime = NoteDateText(Days(At(2025, 6, 1, 14, 5, 6)), locale);
    // Otherwise the time follows the date after a space; in this locale 14:05:06 reads as 2:05:06.
    QVERIFY2(withTime.startsWith(date + QLatin1Char(' ')) && withTime.contains(QStringLiteral("2:05:06")),
             qPrintable(withTime));
    // 't' is the time-zone letter in Qt's time formats, and the zone must not appear in the shown
    // time.
    QVERIFY(!LongTimeFormatWithoutZone(locale).contains(QLatin1Char('t')));
}

void TestBrowserRules::fitText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cellWidth");

    QTest::newRow("short line") << "short" << 400;
    QTest::newRow("long line") << QString(300, QLatin1Char('w')) << 400;
    // A 30 px cell leaves no room for text, and the 200000-character line must still be cut.
    QTest::newRow("narrow cell") << "some words here" << 30;
    QTest::newRow("huge line") << QString(200000, QLatin1Char('m')) << 600;
    QTest::newRow("empty") << "" << 400;
}

void TestBrowserRules::fitText()
{
    QFETCH(QString, line);
    QFETCH(int, cellWidth);
    const QFontMetrics metrics(NoteRowMetrics::TextFont());
    const QString fitted = FitText(metrics, line, cellWidth);
    const auto fits = [&](const QString &text) {
        // The room FitText must respect: a 400 px cell takes text whose width plus 2 is at most
        // 382 px.
        return metrics.horizontalAdvance(text) + 2 <= cellWidth - 18;
    };
    // A line that fits comes back unchanged.
    if (fits(line)) {
        QCOMPARE(fitted, line);
        return;
    }
    // Otherwise the result is a prefix of the line followed by "...".
    QVERIFY(fitted.endsWith(QStringLiteral("...")));
    const QString kept = fitted.chopped(3);
    QVERIFY(line.startsWith(kept));
    // When nothing of the line is kept, as in the 30 px cell, whether "..." alone fits is not
    // checked.
    if (!kept.isEmpty()) {
        QVERIFY2(fits(fitted), qPrintable(fitted));
        // One more character would not fit.
        QVERIFY(!fits(line.left(kept.size() + 1) + QStringLiteral("...")));
    }
}

// A row keeps its note as one UTF-8 text; its lines are the lines the note program shows.
void TestBrowserRules::noteTextLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QStringLiteral("milk");
    QTest::newRow("a final break") << QStringLiteral("milk\n");
    QTest::newRow("only a break") << QStringLiteral("\n");
    QTest::newRow("two breaks") << QStringLiteral("\n\n");
    QTest::newRow("empty lines inside") << QStringLiteral("a\n\n\nb");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u00DCberweisung\n\u65E5\u672C\n\U0001F600 end");
    QTest::newRow("a carriage return stays") << QStringLiteral("a\r\nb");
}

void TestBrowserRules::noteTextLines()
{
    QFETCH(QString, text);
    const NoteText note = NoteText::FromText(text);
    const QStringList lines = NoteLines(text);
    // NoteLines(text) is the reference split that every NoteText accessor is checked against.
    QCOMPARE(note.Lines(), lines);
    QCOMPARE(note.LineCount(), lines.size());
    QCOMPARE(note.FirstLine(), lines.isEmpty() ? QString() : lines.first());
    // The text comes back as the lines joined by single LFs.
    QCOMPARE(note.Text(), lines.join(QLatin1Char('\n')));
    QCOMPARE(NoteText::FromLines(lines).Lines(), lines);
    // first runs one past the last line, where each range must come back empty as QStringList::mid
    // gives.
    for (int first = 0; first <= lines.size(); ++first) {
        QCOMPARE(note.Lines(first, 1), lines.mid(first, 1));
        QCOMPARE(note.Lines(first, 2), lines.mid(first, 2));
        QCOMPARE(note.Lines(first), lines.mid(first));
    }
    QVERIFY(note.Lines(0, 0).isEmpty());
    // Made in an arena's block, it is the same text, and outlives the arena.
    std::optional<Utf8Arena> arena(std::in_place);
    // "before" goes in first, so the note does not start at the beginning of the arena's block.
    arena->AddString(QStringLiteral("before"));
    const NoteText shared = NoteText::FromText(text, &*arena);
    // The arena is gone before the checks, so the note must keep its bytes on its own.
    arena.reset();
    QCOMPARE(shared, note);
    QCOMPARE(shared.Lines(), lines);
}

// Strings of every size, across block ends and past the size that gets a block of its own, each
// read back whole after the arena has gone and the others have been let go.
void TestBrowserRules::arenaKeepsEveryString()
{
    QStringList strings;
    std::vector<SharedUtf8> kept;
    {
        Utf8Arena arena;
        // The sizes sit on both sides of 1024 and 16 * 1024, reach 65535 and 200000, and a small 5
        // follows the large ones.
        for (int size :
             {0, 1, 7, 1000, 1023, 1024, 3000, 16 * 1024 - 1, 16 * 1024, 40000, 65535, 5, 200000}) {
            for (int copy = 0; copy < 3; ++copy) {
                // Three copies per size in 'a', 'b' and 'c'; the first character becomes é, two
                // bytes in UTF-8, so byte and character counts differ, and size 0 stays empty
                // through std::min.
                strings.append(
                    QString(size, QChar(u'a' + copy)).replace(0, std::min(size, 1), QStringLiteral("é")));
                kept.push_back(arena.AddString(strings.last()));
            }
        }
    }
    // The arena ended with its scope; now every even-numbered string is let go as well.
    for (size_t i = 0; i < kept.size(); i += 2)
        kept[i] = SharedUtf8();
    for (size_t i = 1; i < kept.size(); i += 2) {
        // The odd-numbered strings still read back whole and equal a fresh copy made from the same
        // text.
        QCOMPARE(kept[i].ToString(), strings.at(qsizetype(i)));
        QVERIFY(kept[i] == SharedUtf8::FromString(strings.at(qsizetype(i))));
    }
}

void TestBrowserRules::rowHeights_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<int>("pitches"); // height = LH x pitches + TH + 10

    // Folded, a note of five or more lines takes five pitches whatever its length; expanded, it
    // takes one more than its line count.
    QTest::newRow("no lines") << 0 << false << 0;
    QTest::newRow("four lines") << 4 << false << 4;
    QTest::newRow("five lines folded") << 5 << false << 5;
    QTest::newRow("five lines expanded") << 5 << true << 6;
    QTest::newRow("twenty lines folded") << 20 << false << 5;
    QTest::newRow("twenty lines expanded") << 20 << true << 21;
    // Cut after 10,000 lines, then "…" and the link.
    QTest::newRow("10,000 lines expanded") << 10000 << true << 10001;
    // The cut stops growth: from 10,001 lines on, an expanded row stays at 10,002 pitches.
    QTest::newRow("10,001 lines expanded") << 10001 << true << 10002;
    QTest::newRow("50,000 lines expanded") << 50000 << true << 10002;
}

void TestBrowserRules::rowHeights()
{
    QFETCH(int, lines);
    QFETCH(bool, showAll);
    QFETCH(int, pitches);
    const NoteRowMetrics metrics;
    // Sanity bounds on the metrics, so the height formula below is checked against real values.
    QVERIFY(metrics.TH() > metrics.LH() - 1 && metrics.LH() > 1);
    TNoteItem item = Item({}, 0, lines);
    item.ShowAllNote = showAll;
    QCOMPARE(metrics.RowHeight(item), metrics.LH() * pitches + metrics.TH() + 10);
    // Only notes of more than four lines get link text.
    QCOMPARE(NoteRowMetrics::LinkText(item).isEmpty(), lines <= 4);
}

// The beginning of the note that the Delete box shows: whole lines while they fit, "…" for the rest.
void TestBrowserRules::deletePreview_data()
{
    QTest::addColumn<QStringList>("note");
    QTest::addColumn<QStringList>("preview");

    const QString ellipsis = QStringLiteral("\u2026");
    const auto lines = [](int count, const QString &text = QStringLiteral("line")) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(text);
        return list;
    };
    const QString x1000(1000, QLatin1Char('x'));
    const QString x999(999, QLatin1Char('x'));
    const QString face = QStringLiteral("\U0001F600");

    QTest::newRow("empty note") << QStringList() << QStringList();
    QTest::newRow("short note, whole") << QStringList{"first", "second"} << QStringList{"first", "second"};
    QTest::newRow("twenty lines, whole") << lines(20) << lines(20);
    // Twenty lines are the most shown; a twenty-first goes into the "…" line.
    QTest::newRow("twenty-one lines") << lines(21) << lines(20) + QStringList{ellipsis};
    // Empty lines count toward the twenty like any other.
    QTest::newRow("many empty lines")
        << lines(100000, QString()) << lines(20, QString()) + QStringList{ellipsis};
    QTest::newRow("a thousand characters, whole") << QStringList{x1000} << QStringList{x1000};
    QTest::newRow("a thousand characters over two lines") << QStringList{x999, "y"} << QStringList{x999, "y"};
    // At most 1000 characters are shown; the 1001st starts the rest, shown as "…" on its own line.
    QTest::newRow("one character too many") << QStringList{x1000 + "y"} << QStringList{x1000, ellipsis};
    // Exactly 1000 characters fill the preview, so even a short next line goes into the "…".
    QTest::newRow("a line after the thousandth character")
        << QStringList{x1000, "y"} << QStringList{x1000, ellipsis};
    // The limit can fall inside a line: 999 + 1 = 1000 keeps "y" of "yz", and the rest goes.
    QTest::newRow("cut inside the line that reaches the limit")
        << QStringList{x999, "yz", "w"} << QStringList{x999, "y", ellipsis};
    QTest::newRow("one long line") << QStringList{QString(1000000, QLatin1Char('a'))}
                                   << QStringList{QString(1000, QLatin1Char('a')), ellipsis};
    // The thousandth unit would be the first half of a pair: the pair goes whole to the rest.
    QTest::newRow("never half a character") << QStringList{x999 + face} << QStringList{x999, ellipsis};
    // 998 characters plus the two-unit pair reach exactly 1000, so the pair stays and "z" goes.
    QTest::newRow("a pair that fits") << QStringList{QString(998, QLatin1Char('x')) + face + "z"}
                                      << QStringList{QString(998, QLatin1Char('x')) + face, ellipsis};
}

void TestBrowserRules::deletePreview()
{
    QFETCH(QStringList, note);
    QFETCH(QStringList, preview);
    QCOMPARE(DeletePreviewOf(note), preview);

    // The confirmation text is the question, a blank line, then each preview line followed by a
    // line break.
    QString expected = QStringLiteral("Are you sure you want to delete this note?\n\n");
    for (const QString &line : preview)
        expected += line + QLatin1Char('\n');
    QCOMPARE(DeleteConfirmationText(note), expected);
}

QTEST_MAIN(TestBrowserRules)
#include "tst_browser_rules.moc"
