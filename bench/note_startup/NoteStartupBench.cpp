// Start-up time and private memory of a note (Pindra) next to a minimal Qt frameless window, each
// started several times on one private X display. Prints the medians and the ratios to the goals.
#include "bench/support/Figures.h"
#include "bench/support/ProcessUsage.h"
#include "bench/support/StopProcess.h"
#include "bench/support/WindowShownProbe.h"
#include "tests/e2e/E2eSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

struct Sample
{
    double startupMs = 0;
    qint64 privateKiB = 0;
};

struct Program
{
    QString label;
    QString path;
    QStringList arguments;
    QList<Sample> samples;
    QList<qint64> privateKiBBesideAnother;
};

// A page counts as private while no other process maps it, so a lone process is charged with every
// library page it touches. Beside a running copy of itself, it is charged only with what each further
// note really costs.
class Companion
{
public:
    Companion(const Program &program, const QProcessEnvironment &environment, WindowShownProbe &probe)
    {
        process_.setProcessEnvironment(environment);
        process_.start(program.path, program.arguments);
        running_ = process_.waitForStarted(5000) &&
                   probe.waitForShown(process_.processId(), std::chrono::seconds(10));
    }
    ~Companion() { StopProcess(process_); }
    bool isRunning() const { return running_; }

private:
    QProcess process_;
    bool running_ = false;
};

// The time from the process's start until its window is shown, and its private memory a moment later
// (once the first paint has settled).
std::optional<Sample> MeasureOnce(const Program &program, const QProcessEnvironment &environment,
                                  WindowShownProbe &probe)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program.path);
    process.setArguments(program.arguments);
    QElapsedTimer sinceStart;
    sinceStart.start();
    process.start();
    if (!process.waitForStarted(5000))
        return std::nullopt;
    if (!probe.waitForShown(process.processId(), std::chrono::seconds(10))) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    Sample sample;
    sample.startupMs = ElapsedMs(sinceStart);
    QThread::msleep(500);
    sample.privateKiB = PrivateMemoryKiB(process.processId()).value_or(-1);
    StopProcess(process);
    return sample;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(3, QCoreApplication::arguments().value(1, QStringLiteral("9")).toInt());

    E2eSession session;
    if (!session.isReady()) {
        std::fprintf(stderr, "no private display: %s\n", qPrintable(session.errorString()));
        return 1;
    }
    WindowShownProbe probe(session.displayName());
    if (!probe.isConnected()) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(session.displayName()));
        return 1;
    }

    // The bare window is the yardstick; the one with a label shows how much of the difference any window
    // that shows text pays for Qt's font set-up.
    QList<Program> programs{
        {QStringLiteral("minimal Qt window"), QStringLiteral(BENCH_MINIMAL_WINDOW), {}, {}, {}},
        {QStringLiteral("... with one label"),
         QStringLiteral(BENCH_MINIMAL_WINDOW),
         {QStringLiteral("--label")},
         {},
         {}},
        {QStringLiteral("Pindra note"), QStringLiteral(BENCH_NOTE_PROGRAM), {}, {}, {}}};
    // Another build of the note (an earlier commit's, say) for a before-and-after in one run.
    const QString otherNote = QCoreApplication::arguments().value(2);
    if (!otherNote.isEmpty())
        programs.append({QStringLiteral("other note build"), otherNote, {}, {}, {}});
    // One unmeasured start each warms the file cache; then the programs take turns, so a slow
    // moment of the machine hits both alike.
    for (Program &program : programs)
        MeasureOnce(program, session.environment(), probe);
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const std::optional<Sample> sample = MeasureOnce(program, session.environment(), probe);
            if (!sample) {
                std::fprintf(stderr, "%s: window not shown\n", qPrintable(program.label));
                return 1;
            }
            program.samples.append(*sample);
            // Each note keeps its settings; start every run from the same state.
            QDir(session.configPath()).removeRecursively();
            QDir(session.notesPath()).removeRecursively();
        }
    }

    for (Program &program : programs) {
        const Companion companion(program, session.environment(), probe);
        if (!companion.isRunning()) {
            std::fprintf(stderr, "%s: companion not shown\n", qPrintable(program.label));
            return 1;
        }
        for (int run = 0; run < 3; ++run) {
            const std::optional<Sample> sample = MeasureOnce(program, session.environment(), probe);
            if (!sample) {
                std::fprintf(stderr, "%s: window not shown\n", qPrintable(program.label));
                return 1;
            }
            program.privateKiBBesideAnother.append(sample->privateKiB);
        }
    }

    QList<double> medianMs;
    QList<qint64> medianBesideKiB;
    QList<qint64> medianKiB;
    for (const Program &program : programs) {
        QList<double> ms;
        QList<qint64> kib;
        for (const Sample &sample : program.samples) {
            ms.append(sample.startupMs);
            kib.append(sample.privateKiB);
        }
        medianMs.append(Median(ms));
        medianKiB.append(Median(kib));
        medianBesideKiB.append(Median(program.privateKiBBesideAnother));
        std::printf(
            "%-18s start-up %s; private memory median %6.2f MiB alone, %6.2f MiB beside another copy\n",
            qPrintable(program.label), qPrintable(DescribeTimings(ms)), double(medianKiB.last()) / 1024.0,
            double(medianBesideKiB.last()) / 1024.0);
    }
    std::printf("start-up ratio note / minimal with label: %.2f (goal <= 1.10); note / minimal: %.2f\n",
                medianMs[2] / medianMs[1], medianMs[2] / medianMs[0]);
    std::printf("note private memory: %.2f MiB alone, %.2f MiB per further note (goal < 8 MiB)\n",
                double(medianKiB[2]) / 1024.0, double(medianBesideKiB[2]) / 1024.0);
    if (programs.size() > 3)
        std::printf("other note build / minimal with label: %.2f; this note / other build: %.2f\n",
                    medianMs[3] / medianMs[1], medianMs[2] / medianMs[3]);
    return 0;
}
