// The open list's copy of the notes folder follows what happens to the files: every kind of change
// ends in the store holding what the folder holds, a save in progress is only ever seen whole, and a
// lost change queue is made up for by reading the folder again.
#include "browser/LiveNoteStore.h"
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"
#include "tests/browser/NoteFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace pindra;

namespace {

enum class Change {
    Added,
    Rewritten,
    Recoloured,
    Removed,
    Renamed,
    RenamedAway,
    SaveInFlight,
    QueueOverflow,
};

// What the store holds: file name (without the folder), text, and colour.
using Contents = QMap<QString, QPair<QString, quint32>>;

Contents ContentsOf(const LiveNoteStore &store, const QString &folder)
{
    Contents contents;
    if (const std::shared_ptr<const NoteStore::Notes> notes = store.Snapshot()) {
        for (const TNoteItem &note : *notes)
            contents.insert(note.FileName().mid(folder.size()), {note.Note.Text(), note.Color});
    }
    return contents;
}

std::optional<int> MaxQueuedEvents()
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limit.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = limit.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestBrowserLiveStore : public QObject
{
    Q_OBJECT
private slots:
    void followsTheFolder_data();
    void followsTheFolder();
};

void TestBrowserLiveStore::followsTheFolder_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("a note added") << Change::Added;
    QTest::newRow("a note rewritten") << Change::Rewritten;
    QTest::newRow("a note's colour changed") << Change::Recoloured;
    QTest::newRow("a note removed") << Change::Removed;
    QTest::newRow("a note renamed within the folder") << Change::Renamed;
    QTest::newRow("a note moved out of the folder") << Change::RenamedAway;
    QTest::newRow("a note saved again and again") << Change::SaveInFlight;
    QTest::newRow("the change queue overflowed") << Change::QueueOverflow;
}

void TestBrowserLiveStore::followsTheFolder()
{
    QFETCH(Change, change);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString folder = dir.path() + QLatin1Char('/');
    WriteNote(folder, QStringLiteral("a"), QStringLiteral("first"));
    WriteNote(folder, QStringLiteral("b"), QStringLiteral("second"), 0x112233);
    WriteNote(folder, QStringLiteral("c"), QStringLiteral("third"));
    WaitForSavesToSettle();

    LiveNoteStore store;
    store.Open(folder);
    QTRY_VERIFY_WITH_TIMEOUT(store.IsLoaded(), 5000);
    Contents expected = ContentsOf(store, folder);
    QCOMPARE(expected.size(), 3);
    const quint32 plain = expected.value(QStringLiteral("a.txt")).second;

    // Every set of contents the store shows on the way.
    QList<Contents> seen;
    connect(&store, &LiveNoteStore::Changed, this, [&] { seen.append(ContentsOf(store, folder)); });

    const QString longText(300000, QLatin1Char('L'));
    const QString shortText(200000, QLatin1Char('s'));
    switch (change) {
    case Change::Added:
        WriteNote(folder, QStringLiteral("d"), QStringLiteral("from a sync tool"));
        expected.insert(QStringLiteral("d.txt"), {QStringLiteral("from a sync tool"), plain});
        break;
    case Change::Rewritten:
        WriteNote(folder, QStringLiteral("a"), QStringLiteral("first, edited\nover two lines"));
        expected[QStringLiteral("a.txt")].first = QStringLiteral("first, edited\nover two lines");
        break;
    case Change::Recoloured:
        WriteNote(folder, QStringLiteral("c"), QStringLiteral("third"), 0x00FF00);
        expected[QStringLiteral("c.txt")].second = 0x00FF00;
        break;
    case Change::Removed:
        QVERIFY(QFile::remove(folder + QStringLiteral("b.txt")));
        expected.remove(QStringLiteral("b.txt"));
        break;
    case Change::Renamed:
        QVERIFY(QFile::rename(folder + QStringLiteral("a.txt"), folder + QStringLiteral("z.txt")));
        expected.insert(QStringLiteral("z.txt"), expected.take(QStringLiteral("a.txt")));
        break;
    case Change::RenamedAway:
        QVERIFY(QFile::rename(folder + QStringLiteral("c.txt"), elsewhere.filePath(QStringLiteral("c.txt"))));
        expected.remove(QStringLiteral("c.txt"));
        break;
    case Change::SaveInFlight: {
        // The note program saves in place; the store rereads it while saves go on.
        const QString path = folder + QStringLiteral("a.txt");
        std::atomic<bool> saving{true};
        std::thread saver([&] {
            for (int i = 0; i < 60; ++i)
                SaveTextFile(path, i % 2 ? shortText : longText);
            saving = false;
        });
        while (saving)
            QTest::qWait(5);
        saver.join();
        WaitForSavesToSettle();
        expected[QStringLiteral("a.txt")].first = shortText;
        break;
    }
    case Change::QueueOverflow: {
        const std::optional<int> limit = MaxQueuedEvents();
        if (!limit || *limit > 200000)
            QSKIP("the kernel's inotify queue limit cannot be read or is too large to fill here");
        // More events than the kernel queues, before the store has a chance to read any; the new
        // note's own events are among those lost.
        for (int i = 0; i <= *limit / 2; ++i) {
            QFile other(folder + QStringLiteral("busy-%1.tmp").arg(i));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.close();
            QVERIFY(other.remove());
        }
        WriteNote(folder, QStringLiteral("after the flood"), QStringLiteral("found by a new read"));
        expected.insert(QStringLiteral("after the flood.txt"),
                        {QStringLiteral("found by a new read"), plain});
        break;
    }
    }

    QTRY_COMPARE_WITH_TIMEOUT(ContentsOf(store, folder), expected, 5000);
    // Nothing on the way showed a note cut short or a note lost.
    for (const Contents &contents : std::as_const(seen)) {
        QVERIFY(contents.contains(QStringLiteral("b.txt")) || change == Change::Removed);
        const QString text = contents.value(QStringLiteral("a.txt")).first;
        QVERIFY2(text.isEmpty() || text == QStringLiteral("first") || text == longText || text == shortText ||
                     change == Change::Rewritten,
                 "a save was seen before it was whole");
    }
    QVERIFY(!store.HasPendingChanges());
}

QTEST_GUILESS_MAIN(TestBrowserLiveStore)
#include "tst_browser_live_store.moc"
