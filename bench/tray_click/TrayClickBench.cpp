// How fast a note comes on screen, started directly and by a left click on the tray icon, next to a
// minimal Qt window with and without one label, all measured in turns in the same run; then what
// the host and ten open notes cost while idle: CPU time and wake-ups. Everything runs on a private
// X display with a system tray.
#include "bench/support/Figures.h"
#include "bench/support/PointerClick.h"
#include "bench/support/ProcessUsage.h"
#include "bench/support/SettledHost.h"
#include "bench/support/StopProcess.h"
#include "bench/support/WindowShownProbe.h"
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/Polling.h"
#include "tests/e2e/ProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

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
    struct Start
    {
        double shownMs = 0; // until the window is mapped and opaque
        double cpuMs = 0;   // CPU time the program's threads used until then
    };
    struct ClickResult
    {
        Start start;
        qint64 pid = 0;
    };
    // One click on the icon; the new note then stays open.
    std::optional<ClickResult> clickForNote();
    // From the process start until its window is mapped and opaque.
    std::optional<Start> programStart(const QString &path, const QStringList &arguments = {});
    // Per process, in the order given, over `seconds`.
    struct IdleUse
    {
        double cpuPercent = 0;     // scheduler run time, in % of one core
        double tickCpuPercent = 0; // the same from whole clock ticks (utime + stime)
        double wakeUpsPerSecond = 0;
    };
    std::optional<QList<IdleUse>> idleUse(const QList<qint64> &pids, int seconds);
    // The same for `count` minimal windows whose label counts down, started here and ended after.
    std::optional<QList<IdleUse>> tickingWindowsIdleUse(int count, int seconds);

    qint64 hostPid() const { return host_->processId(); }
    QString error() const { return error_.isEmpty() ? session_.errorString() : error_; }

private:
    E2eSession session_;
    std::optional<WindowShownProbe> probe_;
    std::optional<PointerClick> pointer_;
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
    pointer_.emplace(session_.displayName());
    if (!pointer_->isReady()) {
        error_ = session_.displayName() + QStringLiteral(" has no X test extension to click with");
        return false;
    }
    if (!WriteSettledHostSettings(session_.configPath())) {
        error_ = QStringLiteral("cannot write the host's settings file");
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
    // The pointer already rests on the icon; the click is sent from here, so the time counts from the
    // moment the button goes down, with no click tool to start first.
    probe_->discardPendingEvents();
    QElapsedTimer timer;
    timer.start();
    sinceClick_.start();
    if (!pointer_->click(1)) {
        error_ = QStringLiteral("the click could not be sent");
        return std::nullopt;
    }
    const std::optional<qint64> pid = probe_->waitForWindow(
        [](qint64 candidate) { return e2e::processProgramName(candidate) == NoteProgram; }, 10s);
    const double shownMs = ElapsedMs(timer);
    const std::optional<qint64> runNs = pid ? ProcessRunNanoseconds(*pid) : std::nullopt;
    if (!pid || !runNs) {
        error_ = QStringLiteral("no note window after the click");
        return std::nullopt;
    }
    return ClickResult{{shownMs, double(*runNs) / 1e6}, *pid};
}

std::optional<TrayClickBench::Start> TrayClickBench::programStart(const QString &path,
                                                                  const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(session_.environment());
    process.setProgram(path);
    process.setArguments(arguments);
    QElapsedTimer timer;
    timer.start();
    process.start();
    std::optional<Start> result;
    if (process.waitForStarted(5000) && probe_->waitForShown(process.processId(), 10s)) {
        const double shownMs = ElapsedMs(timer);
        if (const std::optional<qint64> runNs = ProcessRunNanoseconds(process.processId()))
            result = Start{shownMs, double(*runNs) / 1e6};
    }
    StopProcess(process);
    return result;
}

std::optional<QList<TrayClickBench::IdleUse>> TrayClickBench::idleUse(const QList<qint64> &pids, int seconds)
{
    struct Counters
    {
        qint64 runNs = 0;
        double tickSeconds = 0;
        qint64 wakeUps = 0;
    };
    const auto sample = [&pids]() -> std::optional<QList<Counters>> {
        QList<Counters> counters;
        for (qint64 pid : pids) {
            const std::optional<qint64> runNs = ProcessRunNanoseconds(pid);
            const std::optional<double> tickSeconds = ProcessCpuSeconds(pid);
            const std::optional<qint64> wakeUps = ProcessWakeUps(pid);
            if (!runNs || !tickSeconds || !wakeUps)
                return std::nullopt;
            counters.append({*runNs, *tickSeconds, *wakeUps});
        }
        return counters;
    };
    const std::optional<QList<Counters>> start = sample();
    QElapsedTimer timer;
    timer.start();
    QThread::sleep(ulong(seconds));
    const std::optional<QList<Counters>> end = sample();
    if (!start || !end) {
        error_ = QStringLiteral("a measured process ended during the idle time");
        return std::nullopt;
    }
    const double wallSeconds = double(timer.nsecsElapsed()) / 1e9;
    QList<IdleUse> use;
    for (qsizetype i = 0; i < pids.size(); ++i) {
        const Counters &a = start->at(i);
        const Counters &b = end->at(i);
        use.append({double(b.runNs - a.runNs) / 1e9 / wallSeconds * 100.0,
                    (b.tickSeconds - a.tickSeconds) / wallSeconds * 100.0,
                    double(b.wakeUps - a.wakeUps) / wallSeconds});
    }
    return use;
}

std::optional<QList<TrayClickBench::IdleUse>> TrayClickBench::tickingWindowsIdleUse(int count, int seconds)
{
    std::vector<std::unique_ptr<QProcess>> windows;
    QList<qint64> pids;
    for (int i = 0; i < count; ++i) {
        auto window = std::make_unique<QProcess>();
        // Pixels through the X socket, as a note sends them: the cheaper way for a small repaint,
        // without a completion event to wake the window each time.
        QProcessEnvironment environment = session_.environment();
        environment.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
        window->setProcessEnvironment(environment);
        window->start(QStringLiteral(BENCH_MINIMAL_WINDOW),
                      {QStringLiteral("--label"), QStringLiteral("--tick")});
        if (!window->waitForStarted(5000) || !probe_->waitForShown(window->processId(), 10s)) {
            error_ = QStringLiteral("a minimal window did not come up");
            return std::nullopt;
        }
        pids.append(window->processId());
        windows.push_back(std::move(window));
    }
    QThread::sleep(3); // as for the notes
    const std::optional<QList<IdleUse>> use = idleUse(pids, seconds);
    for (const std::unique_ptr<QProcess> &window : windows)
        StopProcess(*window);
    return use;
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

    // One unmeasured round warms the file cache; then the four take turns, so that a slow moment of
    // the machine hits them alike. Each measured note is closed again, so that every click starts a
    // note in the same place from the same state.
    // Each start's time on screen and the CPU time it used until then: in the minimal window, with a
    // label, a note started directly and one by a click.
    enum Kind { Minimal, Label, Direct, Click, KindCount };
    QList<double> shownMs[KindCount];
    QList<double> cpuMs[KindCount];
    for (int run = 0; run <= runs; ++run) {
        const auto minimal = bench.programStart(QStringLiteral(BENCH_MINIMAL_WINDOW));
        const auto label =
            bench.programStart(QStringLiteral(BENCH_MINIMAL_WINDOW), {QStringLiteral("--label")});
        const auto direct = bench.programStart(E2eSession::programPath(NoteProgram));
        const auto note = bench.clickForNote();
        if (!minimal || !label || !direct || !note) {
            std::fprintf(stderr, "run %d failed: %s\n", run, qPrintable(bench.error()));
            return 1;
        }
        EndProcess(note->pid);
        if (run == 0)
            continue;
        const TrayClickBench::Start starts[KindCount] = {*minimal, *label, *direct, note->start};
        for (int kind = 0; kind < KindCount; ++kind) {
            shownMs[kind].append(starts[kind].shownMs);
            cpuMs[kind].append(starts[kind].cpuMs);
        }
    }
    std::printf("on screen after the start, %d runs in turns (the machine's load hits all alike):\n", runs);
    std::printf("  minimal Qt frameless window    %s\n", qPrintable(DescribeTimings(shownMs[Minimal])));
    std::printf("  ... with one label             %s\n", qPrintable(DescribeTimings(shownMs[Label])));
    std::printf("  note started directly          %s  (the host runs and counts it)\n",
                qPrintable(DescribeTimings(shownMs[Direct])));
    std::printf("  note by a tray click           %s  (from the button press)\n",
                qPrintable(DescribeTimings(shownMs[Click])));
    const double minimal = Median(shownMs[Minimal]);
    const double label = Median(shownMs[Label]);
    const double direct = Median(shownMs[Direct]);
    const double click = Median(shownMs[Click]);
    std::printf("ratio note / minimal with label: %.2f (goal <= 1.10)\n", direct / label);
    std::printf("ratio click / note started directly: %.2f (goal <= 1.15)\n", click / direct);
    std::printf("ratio note / minimal frameless: %.2f; click / minimal frameless: %.2f\n", direct / minimal,
                click / minimal);
    // The program's own work, without the waiting for the X server and other processes that the time
    // on screen includes.
    std::printf("CPU time until on screen, all threads of the program (medians): minimal %.1f ms, with label "
                "%.1f ms, note %.1f ms, note by a click %.1f ms\n",
                Median(cpuMs[Minimal]), Median(cpuMs[Label]), Median(cpuMs[Direct]), Median(cpuMs[Click]));
    std::printf("  ratios: note / with label %.2f, click / note started directly %.2f\n",
                Median(cpuMs[Direct]) / Median(cpuMs[Label]), Median(cpuMs[Click]) / Median(cpuMs[Direct]));
    std::fflush(stdout);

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
    const std::optional<QList<TrayClickBench::IdleUse>> idle = bench.idleUse(measured, idleSeconds);
    if (!idle) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.error()));
        return 1;
    }
    double totalCpu = 0;
    double totalTicks = 0;
    QList<double> noteCpu;
    QList<double> noteWakeUps;
    for (qsizetype i = 0; i < idle->size(); ++i) {
        totalCpu += idle->at(i).cpuPercent;
        totalTicks += idle->at(i).tickCpuPercent;
        if (i > 0) {
            noteCpu.append(idle->at(i).cpuPercent);
            noteWakeUps.append(idle->at(i).wakeUpsPerSecond);
        }
    }
    const double mostWakeUps = *std::max_element(noteWakeUps.begin(), noteWakeUps.end());
    std::printf("idle over %d s, host and %d notes, in %% of one core:\n", idleSeconds, IdleNotes);
    std::printf("  total %.3f %% (goal < 0.20); host %.3f %%, a note %.3f %% (median)\n", totalCpu,
                idle->first().cpuPercent, Median(noteCpu));
    std::printf("  the same from whole clock ticks: total %.2f %%\n", totalTicks);
    std::printf("  wake-ups a second: a note %.2f (median), at most %.2f (goal <= 1.00); host %.2f\n",
                Median(noteWakeUps), mostWakeUps, idle->first().wakeUpsPerSecond);
    std::fflush(stdout);

    // The floor: as many minimal Qt windows whose one label counts down each second. A note cannot
    // cost less than this while it shows its countdown through Qt widgets.
    const std::optional<QList<TrayClickBench::IdleUse>> floor =
        bench.tickingWindowsIdleUse(IdleNotes, idleSeconds);
    if (!floor) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.error()));
        return 1;
    }
    QList<double> windowCpu;
    QList<double> windowWakeUps;
    for (const TrayClickBench::IdleUse &window : *floor) {
        windowCpu.append(window.cpuPercent);
        windowWakeUps.append(window.wakeUpsPerSecond);
    }
    const double floorTotal = std::accumulate(windowCpu.begin(), windowCpu.end(), 0.0);
    std::printf("the floor, %d minimal Qt windows whose label counts down, over %d s:\n", IdleNotes,
                idleSeconds);
    std::printf("  total %.3f %%, a window %.3f %% (median); wake-ups a second %.2f (median)\n", floorTotal,
                Median(windowCpu), Median(windowWakeUps));
    std::printf("ratio notes / floor: %.2f (a note %.2f of a window)\n",
                (totalCpu - idle->first().cpuPercent) / floorTotal, Median(noteCpu) / Median(windowCpu));
    return 0;
}
