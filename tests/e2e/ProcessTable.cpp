/*
 * Reads /proc to find, inspect and end processes. pidsWithEnvironmentEntry() scans every numeric
 * /proc entry. It keeps the processes whose environment holds the given entry exactly and that
 * isProcessRunning() reports as alive, judged by the state letter in their stat file.
 * terminateProcesses() moves from SIGTERM to SIGKILL and uses the same test to see which processes
 * remain.
 */
#include "tests/e2e/ProcessTable.h"

#include "tests/e2e/Polling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>

namespace e2e {
namespace {

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // An empty result stands for a process that is gone or a file that cannot be read, and callers
    // then find no match or no state.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QList<qint64> allPids()
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (isNumber && pid > 0)
            pids.append(pid);
    }
    return pids;
}

// The state letter of /proc/<pid>/stat comes after the command name, which may itself
// hold spaces and parentheses, so look for the last ')'.
char processState(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    // For "42 (my (odd) prog) S 1 ..." a space follows the last ')', so the letter sits two bytes
    // on: 'S'. Returns 0 when the file is gone or malformed.
    if (close < 0 || close + 2 >= stat.size())
        return 0;
    return stat.at(close + 2);
}

} // namespace

QList<qint64> pidsWithEnvironmentEntry(const QByteArray &entry)
{
    QList<qint64> found;
    for (qint64 pid : allPids()) {
        // Entries are NUL-separated and compared whole, so a marker ending in abc never matches
        // one ending in abcd. An unreadable file yields no match.
        const QList<QByteArray> environment = readProcFile(pid, "environ").split('\0');
        if (environment.contains(entry) && isProcessRunning(pid))
            found.append(pid);
    }
    return found;
}

bool isProcessRunning(qint64 pid)
{
    const char state = processState(pid);
    // Z is a zombie waiting to be reaped, and X a task already dead.
    return state != 0 && state != 'Z' && state != 'X';
}

QString processProgramName(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (!target.isEmpty()) {
        // A rebuilt executable leaves the running process pointing at a deleted file.
        target.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
        return QFileInfo(target).fileName();
    }
    // The comm file ends with a newline, hence the trim.
    return QString::fromLocal8Bit(readProcFile(pid, "comm")).trimmed();
}

bool terminateProcesses(const QList<qint64> &pids, int graceMs)
{
    const auto allEnded = [&pids] { return std::none_of(pids.begin(), pids.end(), isProcessRunning); };
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGTERM);
    // Only the processes still running get SIGKILL. The result stays false even if they then end,
    // and the whole call can wait up to twice graceMs.
    if (waitUntil(allEnded, graceMs))
        return true;
    for (qint64 pid : pids) {
        if (isProcessRunning(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
    waitUntil(allEnded, graceMs);
    return false;
}

} // namespace e2e
