// A day-long soak, shortened to an hour by default: the tray host and 50 notes run side by side on a
// private X display, and the program reports what changed between the start and the end of the run:
// each process's private memory, the host's open descriptors, the runtime folder's entries, and how
// far each note's countdown has moved away from the clock.
#include "bench/soak/CountdownReader.h"
#include "bench/support/Figures.h"
#include "bench/support/ProcessUsage.h"
#include "bench/support/SettledHost.h"
#include "tests/e2e/E2eSession.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr qint64 MemoryGrowthGoalKiB = 1024;
constexpr double CountdownErrorGoalMs = 500;
// A yellow note, the type a new note takes, lives three hours.
constexpr qint64 NoteLifetimeSeconds = 3 * 3600;

qint64 BootClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct Note
{
    QProcess *process = nullptr;
    E2eSession::WindowId window = 0;
    qint64 startedMs = 0; // boot clock, when the process was started
};

// The moment a note's countdown stepped, and the seconds it showed from then on.
struct Step
{
    double atMs = 0;
    qint64 seconds = 0;
};

// Watches every note's label until it changes, for at most 2.5 s: the moment is the middle between
// the last look that saw the old text and the first that saw the new one.
std::optional<QList<Step>> WatchNextSteps(const CountdownReader &reader, const QList<Note> &notes)
{
    QList<QImage> before;
    for (const Note &note : notes)
        before.append(reader.capture(note.window));
    QList<std::optional<Step>> steps(notes.size());
    qint64 lastLookMs = BootClockMs();
    const qint64 deadline = lastLookMs + 2500;
    int pending = int(notes.size());
    while (pending > 0 && BootClockMs() < deadline) {
        const qint64 lookStartMs = BootClockMs();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (steps[i])
                continue;
            const QImage now = reader.capture(notes[i].window);
            if (now.isNull() || now == before[i])
                continue;
            const qint64 around = NoteLifetimeSeconds - (BootClockMs() - notes[i].startedMs) / 1000;
            const std::optional<qint64> seconds = reader.read(now, around, 30);
            if (!seconds) {
                std::fprintf(stderr, "note %lld: cannot read its countdown label\n", qlonglong(i + 1));
                return std::nullopt;
            }
            steps[i] = Step{double(lastLookMs + lookStartMs) / 2.0, *seconds};
            --pending;
        }
        lastLookMs = lookStartMs;
        QThread::msleep(2);
    }
    QList<Step> result;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!steps[i]) {
            std::fprintf(stderr, "note %lld: its countdown did not move\n", qlonglong(i + 1));
            return std::nullopt;
        }
        result.append(*steps[i]);
    }
    return result;
}

struct Snapshot
{
    QList<qint64> privateKiB; // the host first, then the notes
    int hostDescriptors = 0;
    QStringList runtimeEntries;
    QList<Step> steps;
};

std::optional<Snapshot> TakeSnapshot(const CountdownReader &reader, qint64 hostPid, const QList<Note> &notes,
                                     const QString &runtimeFolder)
{
    Snapshot snapshot;
    QList<qint64> pids{hostPid};
    for (const Note &note : notes)
        pids.append(note.process->processId());
    for (qint64 pid : pids) {
        const std::optional<qint64> kib = PrivateMemoryKiB(pid);
        if (!kib) {
            std::fprintf(stderr, "process %lld has gone\n", qlonglong(pid));
            return std::nullopt;
        }
        snapshot.privateKiB.append(*kib);
    }
    snapshot.hostDescriptors = OpenDescriptorCount(hostPid).value_or(-1);
    QDirIterator entries(runtimeFolder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        snapshot.runtimeEntries.append(entries.next().mid(runtimeFolder.size() + 1));
    snapshot.runtimeEntries.sort();
    const std::optional<QList<Step>> steps = WatchNextSteps(reader, notes);
    if (!steps)
        return std::nullopt;
    snapshot.steps = *steps;
    return snapshot;
}

int Option(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    // This process only draws texts to compare with; it needs no display and keeps its font cache
    // and anything else it might write in a folder of its own. The programs measured get the
    // session's environment.
    QTemporaryDir ownHome;
    if (!ownHome.isValid())
        return 1;
    for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, ownHome.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int minutes = std::max(1, Option(arguments, QStringLiteral("--minutes"), 60));
    const int noteCount = std::clamp(Option(arguments, QStringLiteral("--notes"), 50), 1, 80);

    // Each note opens 48 px below the one before, from the middle of the screen down: the screen is
    // tall enough for every label to stay in view, where its pixels can be read.
    const int screenHeight = 2 * (48 * (noteCount - 1) + 124) + 160;
    E2eSession session(E2eSession::Options{.withTray = true, .screenSize = QSize(1280, screenHeight)});
    if (!session.isReady()) {
        std::fprintf(stderr, "no private display: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    CountdownReader reader(session.displayName());
    if (!WriteSettledHostSettings(session.configPath())) {
        std::fprintf(stderr, "cannot write the host's settings file\n");
        return 1;
    }
    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    const E2eSession::WindowQuery splash{
        host ? host->processId() : 0, QStringLiteral("^Pindra Tray Application$"), {}};
    if (!reader.isConnected() || !host || !session.waitForWindow(splash) ||
        !session.waitForNoWindow(splash)) {
        std::fprintf(stderr, "the host did not start: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    QList<Note> notes;
    for (int i = 0; i < noteCount; ++i) {
        Note note;
        note.startedMs = BootClockMs();
        note.process = session.startProgram(QStringLiteral("Pindra"));
        note.window =
            note.process
                ? session.waitForWindow({note.process->processId(), QStringLiteral("^FormNote$"), {}})
                : 0;
        if (!note.window) {
            std::fprintf(stderr, "note %d did not show: %s\n", i + 1, qPrintable(session.errorString()));
            return 1;
        }
        notes.append(note);
    }
    QThread::sleep(5); // start-up work settles
    const QString runtimeFolder =
        session.environment().value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/pindra");
    const std::optional<Snapshot> start = TakeSnapshot(reader, host->processId(), notes, runtimeFolder);
    if (!start)
        return 1;
    std::printf("host and %d notes running; soaking for %d minutes\n", noteCount, minutes);
    std::fflush(stdout);

    QElapsedTimer soaked;
    soaked.start();
    while (soaked.elapsed() < qint64(minutes) * 60000) {
        QThread::sleep(std::min<ulong>(60, ulong(qint64(minutes) * 60 - soaked.elapsed() / 1000) + 1));
        if (host->state() != QProcess::Running) {
            std::fprintf(stderr, "the host ended during the soak\n");
            return 1;
        }
    }
    const std::optional<Snapshot> end = TakeSnapshot(reader, host->processId(), notes, runtimeFolder);
    if (!end)
        return 1;

    QList<qint64> noteGrowthKiB;
    for (qsizetype i = 1; i < start->privateKiB.size(); ++i)
        noteGrowthKiB.append(end->privateKiB[i] - start->privateKiB[i]);
    const qint64 hostGrowthKiB = end->privateKiB[0] - start->privateKiB[0];
    const qint64 mostNoteGrowthKiB = *std::max_element(noteGrowthKiB.begin(), noteGrowthKiB.end());
    QList<double> errorsMs;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // Positive: the countdown fell behind the clock.
        const double clockMs = end->steps[i].atMs - start->steps[i].atMs;
        const double countedMs = double(start->steps[i].seconds - end->steps[i].seconds) * 1000.0;
        errorsMs.append(clockMs - countedMs);
    }
    QList<double> absoluteErrorsMs;
    for (double error : errorsMs)
        absoluteErrorsMs.append(std::abs(error));
    const double worstErrorMs = *std::max_element(absoluteErrorsMs.begin(), absoluteErrorsMs.end());

    std::printf("after %d minutes (start -> end):\n", minutes);
    std::printf("  host private memory: %.2f -> %.2f MiB, growth %lld KiB (goal <= %lld KiB)\n",
                double(start->privateKiB[0]) / 1024.0, double(end->privateKiB[0]) / 1024.0,
                qlonglong(hostGrowthKiB), qlonglong(MemoryGrowthGoalKiB));
    std::printf("  note private memory: median %.2f -> %.2f MiB; growth median %lld KiB, most %lld KiB "
                "(goal <= %lld KiB)\n",
                double(Median(start->privateKiB.mid(1))) / 1024.0,
                double(Median(end->privateKiB.mid(1))) / 1024.0, qlonglong(Median(noteGrowthKiB)),
                qlonglong(mostNoteGrowthKiB), qlonglong(MemoryGrowthGoalKiB));
    std::printf("  host open descriptors: %d -> %d (goal: no more)\n", start->hostDescriptors,
                end->hostDescriptors);
    std::printf("  runtime folder entries: %lld -> %lld%s (goal: the same)\n",
                qlonglong(start->runtimeEntries.size()), qlonglong(end->runtimeEntries.size()),
                start->runtimeEntries == end->runtimeEntries ? ", unchanged" : ", changed");
    std::printf(
        "  countdown against the boot clock: median %+.0f ms, worst %.0f ms off (goal within %.0f ms); "
        "first note shows %s\n",
        Median(errorsMs), worstErrorMs, CountdownErrorGoalMs,
        qPrintable(CountdownReader::text(end->steps.first().seconds)));
    const bool met = hostGrowthKiB <= MemoryGrowthGoalKiB && mostNoteGrowthKiB <= MemoryGrowthGoalKiB &&
                     end->hostDescriptors <= start->hostDescriptors &&
                     start->runtimeEntries == end->runtimeEntries && worstErrorMs <= CountdownErrorGoalMs;
    std::printf("%s\n", met ? "all goals met" : "GOALS MISSED");
    return 0;
}
