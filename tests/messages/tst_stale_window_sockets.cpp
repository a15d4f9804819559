// Clearing away the sockets of windows whose process was killed, and nothing else.
#include "HelperProcess.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageWindow.h"
#include "common/messages/RuntimeFolder.h"
#include "common/messages/StaleWindowSockets.h"
#include "common/messages/UnixSocketAddress.h"
#include "common/messages/WindowSocketName.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pindra;

namespace {

// The class and caption of the host window that this process opens.
const QString HostClass = QStringLiteral("TFormSplash");
const QString HostCaption = QStringLiteral("Pindra Tray Application");
const QString NoteClass = QStringLiteral("TFormNote");

// A socket file at path that nobody is bound to any more.
bool MakeDeadSocket(const QString &path)
{
    // If the address cannot be built, or socket fails and returns -1, the function reports false.
    const std::optional<UnixSocketAddress> address = UnixSocketAddress::fromPath(path);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool bound = address && ::bind(fd, address->get(), address->length) == 0;
    ::close(fd);
    return bound;
}

// Counts a symbolic link as present even when its target is gone.
bool ExistsWithoutFollowing(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

class StaleWindowSocketsTest : public QObject
{
    Q_OBJECT

private slots:
    void killedWindowsGoLiveWindowsStay();
    void whatIsNotOursStays();
};

void StaleWindowSocketsTest::killedWindowsGoLiveWindowsStay()
{
    HelperProcess killed({"listen", NoteClass, QStringLiteral("killed")});
    HelperProcess live({"listen", NoteClass, QStringLiteral("live")});
    // The helpers announce "listening" only once their sockets exist, so the lookups below find
    // them.
    QVERIFY(killed.waitForLine(QStringLiteral("listening")));
    QVERIFY(live.waitForLine(QStringLiteral("listening")));
    const QString killedSocket = FindTopLevelWindow(NoteClass, QStringLiteral("killed")).socketPath();
    const WindowHandle liveWindow = FindTopLevelWindow(NoteClass, QStringLiteral("live"));
    QVERIFY(!killedSocket.isEmpty());
    QVERIFY(!liveWindow.isNull());
    killed.kill(); // SIGKILL: no chance to remove its socket
    QVERIFY(QFileInfo::exists(killedSocket));

    // A live window in this process, which pruning must keep.
    MessageWindow here(HostClass, HostCaption);
    QSignalSpy spy(&here, &MessageWindow::messageReceived);

    // Exactly the killed helper's socket is removed.
    QCOMPARE(PruneStaleWindowSockets(), 1);
    QVERIFY(!QFileInfo::exists(killedSocket));
    QVERIFY(QFileInfo::exists(liveWindow.socketPath()));
    QVERIFY(QFileInfo::exists(here.handle().socketPath()));
    // A second pass finds nothing left to remove.
    QCOMPARE(PruneStaleWindowSockets(), 0);

    // The live windows go on receiving.
    QVERIFY(PostWindowMessage(liveWindow, 0xC001, 7, 0));
    // 49153 is 0xC001 written in decimal.
    QVERIFY(live.waitForLine(QStringLiteral("received 49153 7 0")));
    QVERIFY(PostWindowMessage(FindTopLevelWindow(HostClass, HostCaption), 0xC001, 8, 0));
    QVERIFY(spy.wait(5000));
    QVERIFY(live.endListening());
}

void StaleWindowSocketsTest::whatIsNotOursStays()
{
    const QString folder = PindraRuntimeFolder();
    auto socketName = [] { return WindowSocketName::createNew(NoteClass, QStringLiteral("n")).fileName(); };
    // A dead socket outside the runtime folder, reachable only through the link made below.
    const QString outside =
        QDir::tempPath() + QStringLiteral("/pindra-prune-outside-") + QString::number(::getpid());
    QVERIFY(MakeDeadSocket(outside));

    // Starts with "w." but does not parse as a socket name.
    const QString deadButMisnamed = folder + QStringLiteral("/w.not-a-window");
    // Each createNew call must give a distinct name, or the entries below would collide. Each one
    // is valid by name but is not a socket.
    const QString regularFile = folder + u'/' + socketName();
    const QString directory = folder + u'/' + socketName();
    const QString fifo = folder + u'/' + socketName();
    const QString linkToDeadSocket = folder + u'/' + socketName();
    const QString registry = folder + QStringLiteral("/message-names.v1");
    QVERIFY(MakeDeadSocket(deadButMisnamed));
    {
        QFile file(regularFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QFile names(registry);
        QVERIFY(names.open(QIODevice::Append));
    }
    QVERIFY(QDir().mkdir(directory));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link(outside, linkToDeadSocket));

    // None of these entries counts as a stale window socket.
    QCOMPARE(PruneStaleWindowSockets(), 0);
    for (const QString &path : {deadButMisnamed, regularFile, directory, fifo, linkToDeadSocket, registry})
        QVERIFY2(ExistsWithoutFollowing(path), qPrintable(path));
    QVERIFY(ExistsWithoutFollowing(outside)); // a link is never followed
    ::unlink(QFile::encodeName(outside).constData());
}

QTEST_GUILESS_MAIN(StaleWindowSocketsTest)
#include "tst_stale_window_sockets.moc"
