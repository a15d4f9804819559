/*
 * Reads a process's /proc smaps_rollup and adds up every Private_Clean and Private_Dirty line into
 * one figure in KiB.
 */
#include "bench/note_startup/ProcessMemory.h"

#include <QFile>
#include <QRegularExpression>

std::optional<qint64> PrivateMemoryKiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    // Nothing when the file cannot be opened.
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
    // Nothing as well when no private line matched, so a caller can tell a failed read from a real
    // zero.
    return found ? std::optional<qint64>(total) : std::nullopt;
}
