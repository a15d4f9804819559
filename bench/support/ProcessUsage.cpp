#include "bench/support/ProcessUsage.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <unistd.h>

std::optional<qint64> PrivateMemoryKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    static const QRegularExpression privateLine(QStringLiteral(R"(^Private_(Clean|Dirty):\s+(\d+) kB$)"),
                                                QRegularExpression::MultilineOption);
    qint64 total = 0;
    bool found = false;
    for (const QRegularExpressionMatch &match :
         privateLine.globalMatch(QString::fromLatin1(rollup.readAll()))) {
        total += match.captured(2).toLongLong();
        found = true;
    }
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
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // After the name: state is field 3 of the line, utime field 14, stime field 15.
    constexpr int utimeIndex = 14 - 3;
    constexpr int stimeIndex = 15 - 3;
    if (fields.size() <= stimeIndex)
        return std::nullopt;
    bool utimeOk = false;
    bool stimeOk = false;
    const qulonglong ticks =
        fields.at(utimeIndex).toULongLong(&utimeOk) + fields.at(stimeIndex).toULongLong(&stimeOk);
    if (!utimeOk || !stimeOk)
        return std::nullopt;
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}
