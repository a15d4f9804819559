// Waiting for a flock held elsewhere: the lock comes as soon as its holder lets go, a wait ends at its
// deadline, and a wait given up on leaves the lock free for the next one.
#include "common/system/FileDescriptor.h"
#include "common/system/FileLock.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

using namespace pindra;

namespace {
// Each open() is an open file of its own, and flock locks of different open files exclude each
// other, within one process as between processes.
FileDescriptor OpenLockFile(const QTemporaryDir &dir)
{
    return FileDescriptor(
        ::open(QFile::encodeName(dir.filePath(QStringLiteral("lock"))).constData(), O_RDWR | O_CREAT, 0600));
}
} // namespace

class TestFileLock : public QObject
{
    Q_OBJECT
private slots:
    void waiterGetsTheLockWhenItsHolderLetsGo();
    void waitEndsAtTheDeadlineAndLeavesTheLockFree();
    void noWaitTriesOnce();
};

void TestFileLock::waiterGetsTheLockWhenItsHolderLetsGo()
{
    QTemporaryDir dir;
    const FileDescriptor holder = OpenLockFile(dir);
    const FileDescriptor waiter = OpenLockFile(dir);
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), 0);
    std::thread letGo([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::flock(holder.get(), LOCK_UN);
    });
    QCOMPARE(LockExclusive(waiter.get(), QDeadlineTimer(10000)), 0);
    letGo.join();
    // The waiter's own descriptor holds the lock now.
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), EWOULDBLOCK);
}

void TestFileLock::waitEndsAtTheDeadlineAndLeavesTheLockFree()
{
    QTemporaryDir dir;
    const FileDescriptor holder = OpenLockFile(dir);
    const FileDescriptor waiter = OpenLockFile(dir);
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), 0);
    QCOMPARE(LockExclusive(waiter.get(), QDeadlineTimer(100)), EWOULDBLOCK);

    // The given-up wait still takes the lock once the holder lets go, but only to hand it back: give
    // it the time to, then the lock must be free for anyone.
    ::flock(holder.get(), LOCK_UN);
    QTest::qWait(200);
    const FileDescriptor next = OpenLockFile(dir);
    QCOMPARE(LockExclusive(next.get(), QDeadlineTimer(0)), 0);
}

void TestFileLock::noWaitTriesOnce()
{
    QTemporaryDir dir;
    const FileDescriptor holder = OpenLockFile(dir);
    const FileDescriptor other = OpenLockFile(dir);
    QCOMPARE(LockExclusive(holder.get(), QDeadlineTimer(0)), 0);
    QCOMPARE(LockExclusive(other.get(), QDeadlineTimer(0)), EWOULDBLOCK);
    ::flock(holder.get(), LOCK_UN);
    QCOMPARE(LockExclusive(other.get(), QDeadlineTimer(0)), 0);
    QCOMPARE(LockExclusive(-1, QDeadlineTimer(1000)), EBADF);
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_file_lock.moc"
