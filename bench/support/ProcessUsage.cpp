/*
 * Reads figures about a running process from Linux's /proc files: private memory from
 * smaps_rollup, CPU seconds from stat, run time and voluntary context switches summed over the
 * files of each thread, and the count of open descriptors. Each function gives nothing when its
 * file cannot be opened or the value it looks for is absent, as happens once the process has
 * ended.
 */
#include "bench/support/ProcessUsage.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <functional>
#include <unistd.h>

std::optional<qint64> PrivateMemoryKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // MultilineOption lets ^ and $ match at each line, so both the Private_Clean and the
    // Private_Dirty line are found.
    static const QRegularExpression privateLine(QStringLiteral(R"(^Private_(Clean|Dirty):\s+(\d+) kB$)"),
                                                QRegularExpression::MultilineOption);
    qint64 total = 0;
    bool found = false;
    for (const QRegularExpressionMatch &match :
         privateLine.globalMatch(QString::fromLatin1(rollup.readAll()))) {
        // Clean and dirty pages add up: Private_Clean 120 kB and Private_Dirty 3400 kB give 3520.
        total += match.captured(2).toLongLong();
        found = true;
    }
    // No matching line yields nothing rather than a misleading 0.
    return found ? std::optional<qint64>(total) : std::nullopt;
}

std::optional<double> ProcessCpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name in parentheses may hold blanks; the fields after it are plain.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // Skipping the ")" and the blank after it makes fields[0] the state.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // After the name: state is field 3 of the line, utime field 14, stime field 15.
    constexpr int utimeIndex = 14 - 3;
    constexpr int stimeIndex = 15 - 3;
    // Guards both at() calls below against a line cut short.
    if (fields.size() <= stimeIndex)
        return std::nullopt;
    bool utimeOk = false;
    bool stimeOk = false;
    const qulonglong ticks =
        fields.at(utimeIndex).toULongLong(&utimeOk) + fields.at(stimeIndex).toULongLong(&stimeOk);
    if (!utimeOk || !stimeOk)
        return std::nullopt;
    // Ticks become seconds by the kernel's clock rate: 250 ticks at 100 per second give 2.5 s.
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

namespace {

// Adds up what read(file) finds in each thread's file under /proc/<pid>/task; nothing when the process
// is gone or a file has no such value (a thread that ends meanwhile is left out).
std::optional<qint64> SumOverThreads(qint64 pid, const QString &fileName,
                                     const std::function<std::optional<qint64>(const QByteArray &)> &read)
{
    const QString taskFolder = QStringLiteral("/proc/%1/task").arg(pid);
    // Holds one folder per thread, named by its id; an empty list means the process is gone.
    const QStringList threads = QDir(taskFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const QString &thread : threads) {
        QFile file(taskFolder + u'/' + thread + u'/' + fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<qint64> value = read(file.readAll());
        if (!value)
            return std::nullopt;
        total += *value;
    }
    return total;
}

} // namespace

std::optional<qint64> ProcessRunNanoseconds(qint64 pid)
{
    // "<run ns> <wait ns> <slices>"
    return SumOverThreads(pid, QStringLiteral("schedstat"),
                          [](const QByteArray &text) -> std::optional<qint64> {
                              bool ok = false;
                              // Takes the first blank-separated field: "123456 789 10" gives
                              // 123456; an empty or non-numeric field yields nothing.
                              const qint64 ns = text.split(' ').value(0).toLongLong(&ok);
                              return ok ? std::optional<qint64>(ns) : std::nullopt;
                          });
}

std::optional<qint64> ProcessWakeUps(qint64 pid)
{
    return SumOverThreads(pid, QStringLiteral("status"), [](const QByteArray &text) -> std::optional<qint64> {
        // Each voluntary switch is a thread giving up the CPU to wait, so their sum over threads
        // counts how often the process woke again.
        static const QRegularExpression line(QStringLiteral(R"(^voluntary_ctxt_switches:\s+(\d+)$)"),
                                             QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
        return match.hasMatch() ? std::optional<qint64>(match.captured(1).toLongLong()) : std::nullopt;
    });
}

std::optional<int> OpenDescriptorCount(qint64 pid)
{
    QDir folder(QStringLiteral("/proc/%1/fd").arg(pid));
    if (!folder.exists())
        return std::nullopt;
    // QDir::System keeps descriptors whose links point to no file, such as sockets and pipes,
    // which a plain listing would drop.
    return int(folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}
