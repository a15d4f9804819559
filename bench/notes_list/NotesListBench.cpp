// How fast the notes list opens and searches over 10,000 notes, next to `cat` and `rg -il` over
// the same files; how long its frames take while scrolling and expanding rows; and the tray
// host's private memory with the list open. See README.md.
#include "bench/notes_list/NoteFolderMaker.h"
#include "bench/support/Figures.h"
#include "bench/support/ProcessUsage.h"
#include "browser/FormNotesList.h"
#include "browser/NoteScan.h"
#include "browser/NotesListModel.h"
#include "browser/NotesTree.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "tests/e2e/E2eSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

constexpr int DefaultNoteCount = 10000;
const QString SearchWord = QStringLiteral("qzxw");
constexpr int ShowAllEntry = 7;

void Print(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Time of running a tool to its end, output thrown away; nothing when it cannot run.
std::optional<double> ToolMs(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return ElapsedMs(timer);
}

QList<double> ToolRuns(int runs, const QString &program, const QStringList &arguments)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (const std::optional<double> run = ToolMs(program, arguments))
            ms.append(*run);
    }
    return ms;
}

// Waits for the list's next paint that shows rows and times it to its end.
class RowPaintWatch : public QObject
{
public:
    explicit RowPaintWatch(TFormNotesList *form) : m_form(form)
    {
        m_form->VirtualStringTree1()->viewport()->installEventFilter(this);
    }
    bool WaitForRows(bool afterRebuild)
    {
        m_painted = false;
        m_rebuilt = !afterRebuild;
        const auto connection =
            QObject::connect(m_form, &TFormNotesList::RowsRebuilt, [this] { m_rebuilt = true; });
        // An event loop that sleeps while the scan runs, so that the scan has the cores to itself.
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
        QObject::disconnect(connection);
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted || !m_rebuilt || m_form->Rows()->rowCount() == 0)
            return false;
        watched->event(event); // paint now, so that the time includes the painting
        m_painted = true;
        if (m_loop)
            m_loop->quit();
        return true;
    }

private:
    TFormNotesList *m_form;
    bool m_painted = false;
    bool m_rebuilt = false;
    QEventLoop *m_loop = nullptr;
};

// The scan alone, off any window: listing, dating, reading and sorting.
QList<double> ScanRuns(int runs, const QString &folder, std::optional<QString> search)
{
    QList<double> ms;
    const std::atomic<bool> cancelled{false};
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        ScanNotes(
            NoteScanRequest{folder, DateFilter(ShowAllEntry, QDateTime::currentDateTime(), 0, 0), search},
            cancelled);
        ms.append(ElapsedMs(timer));
    }
    return ms;
}

QList<double> OpenRuns(int runs)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto *form = new TFormNotesList();
        RowPaintWatch watch(form);
        form->show();
        if (watch.WaitForRows(true))
            ms.append(ElapsedMs(timer));
        delete form;
    }
    return ms;
}

QList<double> SearchRuns(TFormNotesList *form, int runs, int *rows)
{
    QList<double> ms;
    RowPaintWatch watch(form);
    for (int i = 0; i < runs; ++i) {
        // From all rows to the search's rows, each time.
        form->PopulateList();
        watch.WaitForRows(true);
        form->EditSearch()->setText(SearchWord);
        QElapsedTimer timer;
        timer.start();
        form->EditSearchKeyUp();
        if (watch.WaitForRows(true))
            ms.append(ElapsedMs(timer));
        *rows = form->Rows()->rowCount();
    }
    return ms;
}

struct Frames
{
    QList<double> ms;
    double Max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

Frames ScrollFrames(TNotesTree *tree)
{
    Frames frames;
    QScrollBar *bar = tree->verticalScrollBar();
    const int step = std::max(1, tree->viewport()->height() / 3);
    for (int value = 0;; value += step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(std::min(value, bar->maximum()));
        tree->viewport()->repaint();
        frames.ms.append(ElapsedMs(timer));
        if (value >= bar->maximum())
            break;
    }
    return frames;
}

Frames ToggleFrames(TNotesTree *tree, int toggles)
{
    Frames frames;
    NotesListModel *model = tree->NotesModel();
    QScrollBar *bar = tree->verticalScrollBar();
    for (int i = 0, row = 0; i < toggles && row < model->rowCount(); ++row) {
        if (NoteRowMetrics::LinkText(model->Item(row)).isEmpty())
            continue;
        tree->scrollTo(model->index(row), QAbstractItemView::PositionAtTop);
        tree->viewport()->repaint();
        QElapsedTimer timer;
        timer.start();
        model->ToggleShowAll(row);
        tree->viewport()->repaint();
        frames.ms.append(ElapsedMs(timer));
        ++i;
        row += model->rowCount() / toggles;
        (void)bar;
    }
    return frames;
}

void PrintRatio(const QString &what, double ours, double theirs, double goal)
{
    Print(
        QString::asprintf("  ratio %-34s %5.2f  (goal at most %.1f)", qPrintable(what), ours / theirs, goal));
}

struct HostMemory
{
    qint64 beforeKiB = -1; // once the splash has gone
    qint64 openKiB = -1;   // with the list open and its rows in
    qint64 afterKiB = -1;  // once the list has closed again
};

// Samples the process's private memory until it has not changed for a second.
qint64 SteadyPrivateMemoryKiB(qint64 pid)
{
    qint64 last = -1;
    int steady = 0;
    for (int i = 0; i < 150 && steady < 10; ++i) {
        QThread::msleep(100);
        const qint64 now = PrivateMemoryKiB(pid).value_or(-1);
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
    return last;
}

// The tray host with the list open over the notes, on a private X display.
std::optional<HostMemory> HostPrivateMemoryKiB(const QString &notesSource)
{
    E2eSession session(E2eSession::Options{.withTray = true});
    if (!session.isReady())
        return std::nullopt;
    QDir().mkpath(session.notesPath());
    QDir().mkpath(session.configPath());
    for (const QString &name : QDir(notesSource).entryList(QDir::Files))
        QFile::copy(notesSource + name, session.notesPath() + name);
    pindra::IniFile ini(session.configPath() + QStringLiteral("Lumora.ini"));
    ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("Notes List View By"), ShowAllEntry);
    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    if (!host)
        return std::nullopt;
    const qint64 pid = host->processId();
    const E2eSession::WindowQuery splash{pid, QStringLiteral("^Pindra Tray Application$"), {}};
    if (!session.waitForWindow(splash) || !session.waitForNoWindow(splash))
        return std::nullopt;
    const E2eSession::WindowId icon = session.waitForWindow({pid, QStringLiteral("^$"), {}});
    HostMemory memory;
    memory.beforeKiB = SteadyPrivateMemoryKiB(pid);
    const QPoint centre = session.windowGeometry(icon).value_or(QRect()).center();
    if (!icon || !session.click(centre.x(), centre.y(), 2))
        return std::nullopt;
    if (!session.waitForWindow({pid, QStringLiteral("^Pindra$"), {}}))
        return std::nullopt;
    // The rows are in once the memory stops growing.
    memory.openKiB = SteadyPrivateMemoryKiB(pid);
    const E2eSession::WindowId list = session.waitForWindow({pid, QStringLiteral("^Pindra$"), {}});
    const QRect listPlace = session.windowGeometry(list).value_or(QRect());
    const QPoint close = listPlace.bottomRight() - QPoint(80 - 36, 31 - 11);
    if (session.click(close.x(), close.y()) && session.waitForNoWindow({pid, QStringLiteral("^Pindra$"), {}}))
        memory.afterKiB = SteadyPrivateMemoryKiB(pid);
    return memory;
}

// goalMiB: what the list may add, or with goalIsTotal what the host may hold with the list open.
void PrintHostMemory(const QString &notesSource, double goalMiB, bool goalIsTotal = false)
{
    if (const std::optional<HostMemory> memory = HostPrivateMemoryKiB(notesSource)) {
        Print(QString::asprintf(
            "  private memory %.1f MiB before the list, %.1f MiB with it open: %.1f MiB more "
            "(goal %s %.0f MiB)",
            memory->beforeKiB / 1024.0, memory->openKiB / 1024.0,
            (memory->openKiB - memory->beforeKiB) / 1024.0, goalIsTotal ? "with it open at most" : "under",
            goalMiB));
        Print(QString::asprintf("  after it closed %.1f MiB: %.1f MiB more than before (goal within 2 MiB)",
                                memory->afterKiB / 1024.0, (memory->afterKiB - memory->beforeKiB) / 1024.0));
    } else
        Print(QStringLiteral("  could not measure: no X display or tray could be started"));
}

// The list opened and resized for the frames, once all its rows are in: the first rows come
// before the rest of the folder is read.
TFormNotesList *OpenListWithAllRows()
{
    auto *form = new TFormNotesList();
    form->show();
    RowPaintWatch watch(form);
    while (watch.WaitForRows(true) && form->IsScanning()) {
    }
    form->resize(813, 800);
    return form;
}

// One note at the size limit, all empty lines: its row expanded and scrolled through.
void MeasureHugeNote(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("huge.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(16 * 1024 * 1024 - 2, '\n')) < 0)
        return;
    file.close();
    Print(QStringLiteral("\nOne note of 16 MiB of empty lines"));
    TFormNotesList *form = OpenListWithAllRows();
    TNotesTree *tree = form->VirtualStringTree1();
    const Frames toggle = ToggleFrames(tree, 1);
    const Frames scroll = ScrollFrames(tree);
    Print(QStringLiteral("  expanding the row                    ") + DescribeTimings(toggle.ms));
    Print(QStringLiteral("  scrolling through it, %1 frames      ").arg(scroll.ms.size()) +
          DescribeTimings(scroll.ms));
    delete form;
    PrintHostMemory(folder, 64);
}

// Scrolling the whole list and expanding rows, a frame at a time, over all notes.
void MeasureFrames()
{
    TFormNotesList *form = OpenListWithAllRows();
    TNotesTree *tree = form->VirtualStringTree1();
    tree->viewport()->repaint(); // glyphs and fonts are loaded once, before any frame counts
    const Frames scroll = ScrollFrames(tree);
    Print(QStringLiteral("\nFrames (goal: none over 16 ms)"));
    Print(QStringLiteral("  scrolling top to bottom, %1 frames  ").arg(scroll.ms.size()) +
          DescribeTimings(scroll.ms));
    const Frames toggle = ToggleFrames(tree, 50);
    Print(QStringLiteral("  toggling [show all], %1 frames       ").arg(toggle.ms.size()) +
          DescribeTimings(toggle.ms));
    const auto slow = [](const Frames &frames) {
        return std::count_if(frames.ms.begin(), frames.ms.end(), [](double ms) { return ms > 16.0; });
    };
    Print(QString::asprintf("  longest frame %.1f ms; frames over 16 ms: %d",
                            std::max(scroll.Max(), toggle.Max()), int(slow(scroll) + slow(toggle))));
    delete form;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int noteCount = argc > 2 ? std::max(1, atoi(argv[2])) : DefaultNoteCount;
    // "frames" as the third argument measures only the frames, for working on the painting.
    const bool framesOnly = argc > 3 && qstrcmp(argv[3], "frames") == 0;
    QTemporaryDir sandbox;
    qputenv("HOME", QFile::encodeName(sandbox.path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox.path() + QStringLiteral("/config")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(sandbox.path() + QStringLiteral("/home/Documents"));
    QApplication app(argc, argv);

    const QString folder = pindra::GetNotesFolder();
    Print(QStringLiteral("Writing %1 notes to %2").arg(noteCount).arg(folder));
    const MadeNotes notes = MakeNoteFolder(folder, noteCount, SearchWord);
    // One argument list cannot hold 100,000 paths.
    const QStringList catAll = {QStringLiteral("-c"),
                                QStringLiteral("find \"$1\" -name '*.txt' -print0 | xargs -0 cat"),
                                QStringLiteral("sh"), folder};
    Print(QStringLiteral("  %1 of them hold \"%2\"").arg(notes.withSearchWord).arg(SearchWord));
    pindra::IniFile(pindra::GetSettingsFileName())
        .WriteInteger(QStringLiteral("Options"), QStringLiteral("Notes List View By"), ShowAllEntry);
    ToolMs(QStringLiteral("sh"), catAll); // warm the page cache

    if (framesOnly) {
        MeasureFrames();
        return 0;
    }

    Print(
        QStringLiteral("\nOpening the list (Show all) until the first rows are painted, %1 runs").arg(runs));
    const QList<double> cat = ToolRuns(runs, QStringLiteral("sh"), catAll);
    const QList<double> open = OpenRuns(runs);
    Print(QStringLiteral("  cat of all note files               ") + DescribeTimings(cat));
    Print(QStringLiteral("  notes list                          ") + DescribeTimings(open));
    PrintRatio(QStringLiteral("list / cat"), Median(open), Median(cat), noteCount > 50000 ? 0.5 : 2.0);
    Print(QStringLiteral("  of which the scan alone             ") +
          DescribeTimings(ScanRuns(runs, folder, {})));

    auto *form = new TFormNotesList();
    form->show();
    RowPaintWatch(form).WaitForRows(true);
    Print(QStringLiteral("\nOne search keystroke (\"%1\") until the rows are painted").arg(SearchWord));
    int found = 0;
    const QList<double> search = SearchRuns(form, runs, &found);
    const QList<double> rg =
        ToolRuns(runs, QStringLiteral("rg"), {QStringLiteral("-il"), SearchWord, folder});
    if (rg.isEmpty())
        Print(
            QStringLiteral("  rg not found: install ripgrep (apt-get install ripgrep) for this comparison"));
    else
        Print(QStringLiteral("  rg -il                              ") + DescribeTimings(rg));
    Print(QStringLiteral("  notes list (%1 rows)                 ").arg(found) + DescribeTimings(search));
    Print(QStringLiteral("  of which the scan alone             ") +
          DescribeTimings(ScanRuns(runs, folder, SearchWord)));
    if (!rg.isEmpty())
        PrintRatio(QStringLiteral("list / rg"), Median(search), Median(rg), noteCount > 50000 ? 0.1 : 1.0);

    delete form;
    MeasureFrames();

    Print(QStringLiteral("\nTray host with the list open over the same notes (private X display)"));
    // At 100,000 notes the goal is the host's whole private memory.
    PrintHostMemory(folder, noteCount > 50000 ? 64 : 40, noteCount > 50000);

    MeasureHugeNote(folder);
    return 0;
}
