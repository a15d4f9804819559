// Waiting for a flock held elsewhere: the lock comes as soon as its holder lets go, also when the holder
// removes the lock file as it does or another signal comes first, and a wait that ends at its deadline
// leaves nothing behind: no thread, no descriptor, and the lock free for the next one.
#include "common/system/FileDescriptor.h"
#include "common/system/FileLock.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

using namespace pindra;

namespace {

enum class LetGo { Unlock, Close };
enum class Holder { OtherOpenFile, OtherProcess };

constexpr int TimedOutWaits = 1000;

// Each open() is an open file of its own, and flock locks of different open files exclude each
// other, within one process as between processes.
FileDescriptor OpenLockFile(const QString &path)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

// Starts file_lock_holder, which holds the lock the way every ScopedFileLock does until its input closes.
bool StartLockHolder(QProcess &holder, const QString &path)
{
    holder.start(QStringLiteral(PINDRA_TEST_BIN_DIR "/file_lock_holder"), {path});
    return holder.waitForReadyRead() && holder.readAllStandardOutput() == "locked\n";
}

// Catches a signal the way a program's own handler would: without SA_RESTART, so that it interrupts a
// blocking call.
class ScopedSignalHandler
{
public:
    explicit ScopedSignalHandler(int signalNumber) : m_signal(signalNumber)
    {
        struct sigaction action = {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(m_signal, &action, &m_previous);
    }
    ~ScopedSignalHandler() { ::sigaction(m_signal, &m_previous, nullptr); }
    ScopedSignalHandler(const ScopedSignalHandler &) = delete;
    ScopedSignalHandler &operator=(const ScopedSignalHandler &) = delete;

private:
    int m_signal;
    struct sigaction m_previous = {};
};

bool HaveSameSignals(const sigset_t &a, const sigset_t &b)
{
    for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
        if (sigismember(&a, signalNumber) != sigismember(&b, signalNumber))
            return false;
    }
    return true;
}

bool IsLockOnFileAt(const ScopedFileLock &lock, const QString &path)
{
    struct stat held = {};
    struct stat current = {};
    return ::fstat(lock.descriptor(), &held) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &current) == 0 && held.st_dev == current.st_dev &&
           held.st_ino == current.st_ino;
}

int EntryCount(const QString &folder)
{
    return int(
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size());
}

struct ProcessResources
{
    int threads = EntryCount(QStringLiteral("/proc/self/task"));
    int descriptors = EntryCount(QStringLiteral("/proc/self/fd"));
};

} // namespace

Q_DECLARE_METATYPE(LetGo)
Q_DECLARE_METATYPE(Holder)

class TestFileLock : public QObject
{
    Q_OBJECT
private slots:
    void waiterGetsTheLockWhenItsHolderLetsGo_data();
    void waiterGetsTheLockWhenItsHolderLetsGo();
    void scopedLockWaitsForAHolderInAnotherProcess_data();
    void scopedLockWaitsForAHolderInAnotherProcess();
    void timedOutWaitsLeaveNothingBehind_data();
    void timedOutWaitsLeaveNothingBehind();
    void waitInAThreadBlockingAllSignalsEndsAtItsDeadline();
    void noWaitTriesOnce();
};

void TestFileLock::waiterGetsTheLockWhenItsHolderLetsGo_data()
{
    QTest::addColumn<LetGo>("letGo");
    QTest::addColumn<bool>("otherSignalFirst");
    QTest::newRow("holder unlocks, keeping its file open") << LetGo::Unlock << false;
    QTest::newRow("holder closes its file") << LetGo::Close << false;
    QTest::newRow("another signal comes first, then the holder closes") << LetGo::Close << true;
}

void TestFileLock::waiterGetsTheLockWhenItsHolderLetsGo()
{
    QFETCH(LetGo, letGo);
    QFETCH(bool, otherSignalFirst);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    FileDescriptor holder = OpenLockFile(path);
    const FileDescriptor waiter = OpenLockFile(path);
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), 0);
    const ScopedSignalHandler otherSignal(SIGUSR1);
    const pthread_t waitingThread = ::pthread_self();
    std::thread letGoLater([&holder, letGo, otherSignalFirst, waitingThread] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (otherSignalFirst) {
            ::pthread_kill(waitingThread, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (letGo == LetGo::Unlock)
            ::flock(holder.get(), LOCK_UN);
        else
            holder.reset();
    });
    QCOMPARE(LockExclusive(waiter.get(), QDeadlineTimer(10000)), 0);
    letGoLater.join();
    // The waiter's own open file holds the lock now.
    const FileDescriptor other = OpenLockFile(path);
    QCOMPARE(LockExclusive(other.get(), QDeadlineTimer(0)), EWOULDBLOCK);
}

void TestFileLock::scopedLockWaitsForAHolderInAnotherProcess_data()
{
    QTest::addColumn<bool>("holderEnds");
    QTest::newRow("holder lets go, removing the lock file") << true;
    QTest::newRow("holder is killed, leaving the lock file") << false;
}

void TestFileLock::scopedLockWaitsForAHolderInAnotherProcess()
{
    QFETCH(bool, holderEnds);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini.lock"));
    QProcess holder;
    QVERIFY2(StartLockHolder(holder, path), qPrintable(holder.errorString()));

    std::optional<ScopedFileLock> waited;
    std::thread waiter([&waited, &path] { waited.emplace(path, QDeadlineTimer(10000)); });
    QTest::qWait(50); // lets the waiter start waiting; it gets the lock either way
    if (holderEnds)
        holder.closeWriteChannel();
    else
        holder.kill();
    waiter.join();
    QVERIFY(holder.waitForFinished());

    QCOMPARE(waited->errorCode(), 0);
    // A holder that lets go removes the file the waiter opened; the waiter then holds the file that
    // the path names now, as the next waiter will find it.
    QVERIFY(IsLockOnFileAt(*waited, path));
    QCOMPARE(ScopedFileLock(path, QDeadlineTimer(0)).errorCode(), EWOULDBLOCK);
}

void TestFileLock::timedOutWaitsLeaveNothingBehind_data()
{
    QTest::addColumn<Holder>("holderKind");
    QTest::newRow("held through another open file of this process") << Holder::OtherOpenFile;
    QTest::newRow("held by another process") << Holder::OtherProcess;
}

void TestFileLock::timedOutWaitsLeaveNothingBehind()
{
    QFETCH(Holder, holderKind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini.lock"));
    const ProcessResources before;
    {
        FileDescriptor heldHere;
        QProcess heldElsewhere;
        if (holderKind == Holder::OtherOpenFile) {
            heldHere = OpenLockFile(path);
            QCOMPARE(LockExclusive(heldHere.get(), QDeadlineTimer(0)), 0);
        } else {
            QVERIFY2(StartLockHolder(heldElsewhere, path), qPrintable(heldElsewhere.errorString()));
        }
        const ProcessResources holding;
        for (int i = 0; i < TimedOutWaits; ++i)
            QCOMPARE(ScopedFileLock(path, QDeadlineTimer(1)).errorCode(), EWOULDBLOCK);

        // Nothing of the given-up waits is left, even while the holder keeps the lock...
        const ProcessResources waitedOut;
        QCOMPARE(waitedOut.threads, holding.threads);
        QCOMPARE(waitedOut.descriptors, holding.descriptors);

        heldElsewhere.closeWriteChannel();
        QVERIFY(heldElsewhere.state() == QProcess::NotRunning || heldElsewhere.waitForFinished());
    }
    // ...or once it is free, and none of them took the lock meanwhile.
    const ProcessResources after;
    QCOMPARE(after.threads, before.threads);
    QCOMPARE(after.descriptors, before.descriptors);
    QVERIFY(ScopedFileLock(path, QDeadlineTimer(0)).isLocked());
}

// Worker threads of libraries often block every signal; a lock wait there still ends at its deadline,
// and leaves the thread's signal mask as it was.
void TestFileLock::waitInAThreadBlockingAllSignalsEndsAtItsDeadline()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    const FileDescriptor holder = OpenLockFile(path);
    const FileDescriptor waiter = OpenLockFile(path);
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), 0);
    int result = -1;
    bool maskKept = false;
    std::thread worker([&waiter, &result, &maskKept] {
        sigset_t all;
        sigfillset(&all);
        sigset_t blocked;
        ::pthread_sigmask(SIG_SETMASK, &all, &blocked);
        ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
        result = LockExclusive(waiter.get(), QDeadlineTimer(20));
        sigset_t after;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
        maskKept = HaveSameSignals(blocked, after);
    });
    worker.join();
    QCOMPARE(result, EWOULDBLOCK);
    QVERIFY(maskKept);
}

void TestFileLock::noWaitTriesOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lock"));
    const FileDescriptor holder = OpenLockFile(path);
    const FileDescriptor other = OpenLockFile(path);
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), 0);
    QCOMPARE(LockExclusive(other.get(), QDeadlineTimer(0)), EWOULDBLOCK);
    ::flock(holder.get(), LOCK_UN);
    QCOMPARE(LockExclusive(other.get(), QDeadlineTimer(0)), 0);
    QCOMPARE(LockExclusive(-1, QDeadlineTimer(1000)), EBADF);
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_file_lock.moc"
