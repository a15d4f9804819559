// A started note must run on its own: its own session, no signal ignored or blocked because the
// host ignores or blocks it, its arguments as given, and nothing left behind when it ends.
#include "common/system/DetachedSpawn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>
#include <unistd.h>

using namespace pindra;

namespace {

// The pid of the process whose command line holds marker, if one runs.
std::optional<pid_t> ProcessWithArgument(const QByteArray &marker)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const pid_t pid = pid_t(entry.toInt(&isPid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isPid && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(marker))
            return pid;
    }
    return std::nullopt;
}

// Whether signal is in a signal mask of /proc/<pid>/status, such as "SigIgn".
bool InSignalMask(pid_t pid, const QByteArray &mask, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(mask + ':'))
            return (line.mid(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

pid_t SessionOf(pid_t pid)
{
    return ::getsid(pid);
}

// Children of this process, ended but not collected, or running.
int ChildrenLeft()
{
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == ::getpid())
            ++count;
    }
    return count;
}

} // namespace

class TestDetachedSpawn : public QObject
{
    Q_OBJECT
private slots:
    void runsInItsOwnSessionWithDefaultSignals();
    void passesEachArgumentAsGiven();
    void reportsAProgramThatCannotRun();
};

void TestDetachedSpawn::runsInItsOwnSessionWithDefaultSignals()
{
    // What a host may do to itself must not reach the programs it starts.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);

    const QByteArray marker = "1234.5" + QByteArray::number(::getpid());
    const bool started = SpawnDetached(QStringLiteral("/bin/sleep"), {QString::fromLatin1(marker)});

    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::signal(SIGPIPE, oldPipe);
    QVERIFY(started);
    std::optional<pid_t> child;
    QTRY_VERIFY((child = ProcessWithArgument(marker)).has_value());
    const bool ownSession = SessionOf(*child) == *child;
    const bool pipeIgnored = InSignalMask(*child, "SigIgn", SIGPIPE);
    const bool usr1Blocked = InSignalMask(*child, "SigBlk", SIGUSR1);
    // Once it ends, the event loop collects it: no zombie stays.
    ::kill(*child, SIGTERM);
    QVERIFY(ownSession);
    QVERIFY(!pipeIgnored);
    QVERIFY(!usr1Blocked);
    QTRY_COMPARE(ChildrenLeft(), 0);
}

void TestDetachedSpawn::passesEachArgumentAsGiven()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("arguments"));
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("printf '%s\\n' \"$@\" > \"$0\""),
                                out,
                                QStringLiteral("two words"),
                                QStringLiteral("--help"),
                                QStringLiteral("$HOME"),
                                QStringLiteral("Grüße")};
    QVERIFY(SpawnDetached(QStringLiteral("/bin/sh"), arguments));
    QTRY_COMPARE(ChildrenLeft(), 0);
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(written.readAll()), QStringLiteral("two words\n--help\n$HOME\nGrüße\n"));
}

void TestDetachedSpawn::reportsAProgramThatCannotRun()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile notExecutable(folder.filePath(QStringLiteral("plain")));
    QVERIFY(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    QVERIFY(!SpawnDetached(folder.filePath(QStringLiteral("missing")), {}));
    QVERIFY(!SpawnDetached(notExecutable.fileName(), {}));
    QCOMPARE(ChildrenLeft(), 0);
}

QTEST_GUILESS_MAIN(TestDetachedSpawn)
#include "tst_detached_spawn.moc"
