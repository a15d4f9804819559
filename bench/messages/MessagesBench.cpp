// Throughput and delivery latency of messages posted from one process to a findable window in
// another, with the receiving window's thread idle and blocked. The program is its own sender: it
// starts a second copy of itself with "--send".
#include "bench/support/Figures.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <thread>

using namespace pindra;

namespace {

const QString WindowClass = QStringLiteral("BenchMessages");
constexpr MessageNumber BenchMessage = 0xC0BE;

// CLOCK_MONOTONIC is one clock for every process, so a sender's time stamp can be compared with the
// receiver's clock.
qint64 MonotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Sender: posts count messages (wParam = index, lParam = time stamp), gapUs apart, and prints
// "<taken> <elapsed ns>".
int Send(const QStringList &args)
{
    const WindowHandle window = FindTopLevelWindow(WindowClass, args.value(0));
    const qint64 count = args.value(1).toLongLong();
    const int gapUs = args.value(2).toInt();
    qint64 taken = 0;
    const qint64 start = MonotonicNs();
    for (qint64 i = 0; i < count; ++i) {
        if (gapUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
        taken += PostWindowMessage(window, BenchMessage, i, MonotonicNs()) ? 1 : 0;
    }
    std::printf("%lld %lld\n", static_cast<long long>(taken), static_cast<long long>(MonotonicNs() - start));
    return 0;
}

struct Run
{
    qint64 taken = 0;
    double sendSeconds = 0;
    QList<double> latencyUs;
    bool inOrder = true;
    double firstToLastMs = 0;
};

double Percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[qMin(values.size() - 1, qsizetype(fraction * double(values.size())))];
}

// One scenario: a fresh window, a sender process; with blockReceiver the window's thread waits for the
// sender to finish without running its event loop.
Run Measure(const QString &caption, qint64 count, int gapUs, bool blockReceiver)
{
    Run run;
    MessageWindow window(WindowClass, caption);
    qint64 expected = 0;
    qint64 firstNs = 0;
    qint64 lastNs = 0;
    QObject::connect(&window, &MessageWindow::messageReceived, [&](const PostedMessage &message) {
        const qint64 now = MonotonicNs();
        run.latencyUs << double(now - message.lParam) / 1e3;
        run.inOrder = run.inOrder && message.wParam == expected;
        ++expected;
        if (firstNs == 0)
            firstNs = now;
        lastNs = now;
    });

    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sender.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--send"), caption, QString::number(count), QString::number(gapUs)});
    if (blockReceiver) {
        sender.waitForFinished(-1);
    } else {
        QEventLoop loop;
        QObject::connect(&sender, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QList<QByteArray> result = sender.readAllStandardOutput().trimmed().split(' ');
    run.taken = result.value(0).toLongLong();
    run.sendSeconds = double(result.value(1).toLongLong()) / 1e9;

    QElapsedTimer patience;
    patience.start();
    while (expected < run.taken && patience.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    run.firstToLastMs = double(lastNs - firstNs) / 1e6;
    return run;
}

void Report(const char *label, qint64 count, const Run &run)
{
    std::printf("%s\n", label);
    std::printf("  taken %lld of %lld, delivered %lld, in order: %s\n", static_cast<long long>(run.taken),
                static_cast<long long>(count), static_cast<long long>(run.latencyUs.size()),
                run.inOrder ? "yes" : "NO");
    std::printf("  sender: %.0f posts/s (%.1f ms for all)\n", double(count) / run.sendSeconds,
                run.sendSeconds * 1e3);
    std::printf("  delivery: first to last %.1f ms; latency median %.1f us, p99 %.1f us, max %.1f us\n",
                run.firstToLastMs, Median(run.latencyUs), Percentile(run.latencyUs, 0.99),
                Percentile(run.latencyUs, 1.0));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--send")
        return Send(args.mid(1));

    // The blocked window keeps at most MessageInbox::DefaultCapacity messages; beyond that, every
    // further post would wait MaxPostWaitMs and give up, which is not what this measures.
    const qint64 burst = args.value(0, QStringLiteral("100000")).toLongLong();
    const qint64 blocked = args.value(1, QStringLiteral("50000")).toLongLong();
    const qint64 paced = args.value(2, QStringLiteral("2000")).toLongLong();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Report("burst, receiver idle", burst, Measure(QStringLiteral("idle"), burst, 0, false));
    Report("burst, receiver's thread blocked until the sender is done", blocked,
           Measure(QStringLiteral("blocked"), blocked, 0, true));
    Report("one post every millisecond, receiver idle", paced,
           Measure(QStringLiteral("paced"), paced, 1000, false));
    return 0;
}
