// The lock that lets one start at a time become a session's tray host: one per desktop session,
// held by one start, waited for by the others, and named so that no display name leads it out of
// the runtime folder.
#include "common/messages/RuntimeFolder.h"
#include "tests/messages/EnvironmentOverride.h"
#include "tray/HostStartLock.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <optional>

using namespace pindra;
using DisplayName = std::optional<QByteArray>;

Q_DECLARE_METATYPE(DisplayName)

class TestHostStartLock : public QObject
{
    Q_OBJECT

private slots:
    void oneStartAtATimePerSession_data();
    void oneStartAtATimePerSession();
    void waiterTakesOverOnceReleased();
};

void TestHostStartLock::oneStartAtATimePerSession_data()
{
    QTest::addColumn<DisplayName>("firstX");
    QTest::addColumn<DisplayName>("firstWayland");
    QTest::addColumn<DisplayName>("secondX");
    QTest::addColumn<DisplayName>("secondWayland");
    QTest::addColumn<bool>("sameSession");

    const DisplayName none;
    QTest::newRow("same X display") << DisplayName(":0") << none << DisplayName(":0") << none << true;
    QTest::newRow("same X display, screen named") << DisplayName(":0") << none << DisplayName(":0.1") << none << true;
    QTest::newRow("two X displays") << DisplayName(":0") << none << DisplayName(":1") << none << false;
    QTest::newRow("two Wayland displays")
        << none << DisplayName("wayland-0") << none << DisplayName("wayland-1") << false;
    QTest::newRow("X wins over Wayland")
        << DisplayName(":0") << DisplayName("wayland-0") << DisplayName(":0") << DisplayName("wayland-9") << true;
    QTest::newRow("a display that looks like a path")
        << DisplayName("../../../tmp/x") << none << DisplayName("/tmp/x") << none << false;
    QTest::newRow("a display with a slash and dots")
        << DisplayName(":0/../..") << none << DisplayName(":0") << none << false;
}

void TestHostStartLock::oneStartAtATimePerSession()
{
    QFETCH(DisplayName, firstX);
    QFETCH(DisplayName, firstWayland);
    QFETCH(DisplayName, secondX);
    QFETCH(DisplayName, secondWayland);
    QFETCH(bool, sameSession);

    QString firstPath;
    ScopedFileLock first;
    {
        EnvironmentOverride x("DISPLAY", firstX);
        EnvironmentOverride wayland("WAYLAND_DISPLAY", firstWayland);
        firstPath = HostStartLockPath();
        first = LockHostStart(QDeadlineTimer(0));
    }
    QVERIFY(first.isLocked());
    EnvironmentOverride x("DISPLAY", secondX);
    EnvironmentOverride wayland("WAYLAND_DISPLAY", secondWayland);
    const QString secondPath = HostStartLockPath();
    ScopedFileLock second = LockHostStart(QDeadlineTimer(0));

    QCOMPARE(second.isLocked(), !sameSession);
    if (sameSession)
        QCOMPARE(second.errorCode(), EWOULDBLOCK);
    QCOMPARE(firstPath == secondPath, sameSession);
    // Whatever the display is called, the lock is a plain file of the runtime folder.
    for (const QString &path : {firstPath, secondPath}) {
        QCOMPARE(QFileInfo(path).absolutePath(), PindraRuntimeFolder());
        QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("host-start.")), qPrintable(path));
    }
}

void TestHostStartLock::waiterTakesOverOnceReleased()
{
    EnvironmentOverride x("DISPLAY", QByteArray(":7"));
    ScopedFileLock first = LockHostStart(QDeadlineTimer(0));
    QVERIFY(first.isLocked());

    // A waiter gives up at its deadline, not before, and holds nothing then.
    QElapsedTimer waited;
    waited.start();
    ScopedFileLock tooLate = LockHostStart(QDeadlineTimer(100));
    QVERIFY(waited.elapsed() >= 100);
    QVERIFY(!tooLate.isLocked());
    QCOMPARE(tooLate.errorCode(), EWOULDBLOCK);

    // Once the host is findable it lets go, and the next start may look and decide.
    first.release();
    ScopedFileLock next = LockHostStart(QDeadlineTimer(0));
    QVERIFY(next.isLocked());
}

QTEST_GUILESS_MAIN(TestHostStartLock)
#include "tst_tray_host_start_lock.moc"
