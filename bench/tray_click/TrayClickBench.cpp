// How fast a left click on the tray icon puts a new note on screen, next to the start of a
// minimal Qt window measured in the same run; then the idle CPU use of the host with ten open
// notes. Everything runs on a private X display with a system tray.
#include "bench/support/Figures.h"
#include "bench/support/ProcessUsage.h"
#include "bench/support/StopProcess.h"
#include "bench/support/WindowShownProbe.h"
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Polling.h"
#include "tests/e2e/ProcessTable.h"
#include "tests/e2e/ToolRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <numeric>
#include <optional>

using namespace std::chrono_literals;

namespace {

const QString NoteProgram = QStringLiteral("Pindra");
// Qt takes two clicks within 400 ms for a double click, which starts no second note.
constexpr int ClickSpacingMs = 700;
constexpr int IdleNotes = 10;

void EndProcess(qint64 pid)
{
    ::kill(pid_t(pid), SIGTERM);
    if (!e2e::waitUntil([pid] { return !e2e::isProcessRunning(pid); }, 5000))
        ::kill(pid_t(pid), SIGKILL);
}

class TrayClickBench
{
public:
    TrayClickBench() : session_(E2eSession::Options{.withTray = true}) {}

    bool setUp();
    struct ClickResult
    {
        double shownMs = 0; // until the note's window is mapped and opaque
        qint64 pid = 0;
    };
    // One click on the icon; the new note then stays open.
    std::optional<ClickResult> clickForNote();
    // From the process start until its window is mapped and opaque.
    std::optional<double> programStart(const QString &path);
    double toolRunMs();
    // Per process, in the order given: CPU use over `seconds` in % of one core.
    std::optional<QList<double>> idleCpuPercent(const QList<qint64> &pids, int seconds);

    qint64 hostPid() const { return host_->processId(); }
    QString error() const { return error_.isEmpty() ? session_.errorString() : error_; }

private:
    E2eSession session_;
    std::optional<WindowShownProbe> probe_;
    QProcess *host_ = nullptr;
    QPoint icon_;
    QElapsedTimer sinceClick_;
    QString error_;
};

bool TrayClickBench::setUp()
{
    if (!session_.isReady())
        return false;
    probe_.emplace(session_.displayName());
    if (!probe_->isConnected()) {
        error_ = QStringLiteral("cannot connect to ") + session_.displayName();
        return false;
    }
    host_ = session_.startProgram(QStringLiteral("Lumora"));
    if (!host_)
        return false;
    const E2eSession::WindowQuery splash{host_->processId(), QStringLiteral("^Pindra Tray Application$"), {}};
    if (!session_.waitForWindow(splash) || !session_.waitForNoWindow(splash))
        return false;
    // The icon is the host's only window without a title (see tests/e2e_tray).
    const E2eSession::WindowId icon = session_.waitForWindow({host_->processId(), QStringLiteral("^$"), {}});
    const std::optional<QRect> geometry = icon ? session_.windowGeometry(icon) : std::nullopt;
    if (!geometry)
        return false;
    icon_ = geometry->center();
    return session_.mouseMove(icon_.x(), icon_.y());
}

std::optional<TrayClickBench::ClickResult> TrayClickBench::clickForNote()
{
    if (sinceClick_.isValid())
        QThread::msleep(ulong(std::max<qint64>(0, ClickSpacingMs - sinceClick_.elapsed())));
    // The pointer already rests on the icon. The click tool runs alongside, so that the probe
    // sees the window the moment it comes, not after the tool has finished.
    probe_->discardPendingEvents();
    QProcess click;
    click.setProcessEnvironment(session_.environment());
    QElapsedTimer timer;
    timer.start();
    sinceClick_.start();
    click.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    const std::optional<qint64> pid = probe_->waitForWindow(
        [](qint64 candidate) { return e2e::processProgramName(candidate) == NoteProgram; }, 10s);
    const double shownMs = ElapsedMs(timer);
    click.waitForFinished(5000);
    if (!pid) {
        error_ = QStringLiteral("no note window after the click");
        return std::nullopt;
    }
    return ClickResult{shownMs, *pid};
}

std::optional<double> TrayClickBench::programStart(const QString &path)
{
    QProcess process;
    process.setProcessEnvironment(session_.environment());
    process.setProgram(path);
    QElapsedTimer timer;
    timer.start();
    process.start();
    std::optional<double> result;
    if (process.waitForStarted(5000) && probe_->waitForShown(process.processId(), 10s))
        result = ElapsedMs(timer);
    StopProcess(process);
    return result;
}

// What starting the click tool costs by itself, up to its first request; part of each click's figure.
double TrayClickBench::toolRunMs()
{
    QList<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        e2e::runTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}, session_.environment(),
                     5000);
        runs.append(ElapsedMs(timer));
    }
    return Median(runs);
}

std::optional<QList<double>> TrayClickBench::idleCpuPercent(const QList<qint64> &pids, int seconds)
{
    const auto sample = [&pids]() -> std::optional<QList<double>> {
        QList<double> used;
        for (qint64 pid : pids) {
            const std::optional<double> seconds = ProcessCpuSeconds(pid);
            if (!seconds)
                return std::nullopt;
            used.append(*seconds);
        }
        return used;
    };
    const std::optional<QList<double>> start = sample();
    QElapsedTimer timer;
    timer.start();
    QThread::sleep(ulong(seconds));
    const std::optional<QList<double>> end = sample();
    if (!start || !end) {
        error_ = QStringLiteral("a measured process ended during the idle time");
        return std::nullopt;
    }
    const double wallSeconds = double(timer.elapsed()) / 1000.0;
    QList<double> percent;
    for (qsizetype i = 0; i < pids.size(); ++i)
        percent.append((end->at(i) - start->at(i)) / wallSeconds * 100.0);
    return percent;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = std::max(3, args.value(1, QStringLiteral("9")).toInt());
    const int idleSeconds = std::max(5, args.value(2, QStringLiteral("60")).toInt());

    TrayClickBench bench;
    if (!bench.setUp()) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(bench.error()));
        return 1;
    }

    // One unmeasured round warms the file cache; then the two take turns, so that a slow
    // moment of the machine hits both alike. Each measured note is closed again, so that
    // every click starts a note in the same place from the same state.
    QList<double> clickMs;
    QList<double> minimalMs;
    QList<double> directMs;
    for (int run = 0; run <= runs; ++run) {
        const std::optional<double> minimal = bench.programStart(QStringLiteral(BENCH_MINIMAL_WINDOW));
        const std::optional<double> direct = bench.programStart(E2eSession::programPath(NoteProgram));
        const auto note = bench.clickForNote();
        if (!minimal || !direct || !note) {
            std::fprintf(stderr, "run %d failed: %s\n", run, qPrintable(bench.error()));
            return 1;
        }
        EndProcess(note->pid);
        if (run == 0)
            continue;
        minimalMs.append(*minimal);
        directMs.append(*direct);
        clickMs.append(note->shownMs);
    }
    const double click = Median(clickMs);
    const double minimal = Median(minimalMs);
    std::printf("click to note on screen: %s, %d runs\n", qPrintable(DescribeTimings(clickMs)), runs);
    std::printf("minimal Qt window start: %s\n", qPrintable(DescribeTimings(minimalMs)));
    std::printf("  (each click figure includes starting xdotool: %.1f ms)\n", bench.toolRunMs());
    std::printf("note started directly while the host runs: median %.1f ms\n", Median(directMs));
    std::printf("ratio click / minimal: %.2f (goal <= 1.50)\n", click / minimal);

    QList<qint64> measured{bench.hostPid()};
    for (int i = 0; i < IdleNotes; ++i) {
        const auto note = bench.clickForNote();
        if (!note) {
            std::fprintf(stderr, "note %d failed: %s\n", i + 1, qPrintable(bench.error()));
            return 1;
        }
        measured.append(note->pid);
    }
    QThread::sleep(3); // let start-up work settle before measuring idle
    const std::optional<QList<double>> idle = bench.idleCpuPercent(measured, idleSeconds);
    if (!idle) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.error()));
        return 1;
    }
    const double total = std::accumulate(idle->begin(), idle->end(), 0.0);
    std::printf("idle CPU over %d s, in %% of one core (clock-tick resolution): host %.2f, %d notes %.2f, "
                "total %.2f (goal < 1)\n",
                idleSeconds, idle->first(), IdleNotes, total - idle->first(), total);
    return 0;
}
