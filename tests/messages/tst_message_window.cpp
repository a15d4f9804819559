// Findable windows inside one process: lookup, posting, the message hook, and everything a
// careless or hostile peer might leave in the folder or send to the socket.
#include "EnvironmentOverride.h"
#include "RawDatagram.h"
#include "common/messages/MessageDatagram.h"
#include "common/messages/MessageHook.h"
#include "common/messages/MessageInbox.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageWindow.h"
#include "common/messages/RuntimeFolder.h"
#include "common/messages/WindowSocketName.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Lets QFETCH carry an optional value. In the session rows, nullopt means the variable is unset.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

using namespace pindra;

namespace {

const QString HostClass = QStringLiteral("TFormSplash");
const QString HostCaption = QStringLiteral("Pindra Tray Application");

// The PostedMessage argument of the index-th recorded emission.
PostedMessage Received(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<PostedMessage>();
}

// A socket file with a valid name for this class and caption that nobody listens on any more,
// as a process that was killed leaves it behind.
QString MakeStaleSocket(const QString &className, const QString &caption)
{
    // A fresh name from createNew, of the same kind a new window for this class and caption would
    // use.
    const QString path =
        PindraRuntimeFolder() + u'/' + WindowSocketName::createNew(className, caption).fileName();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    // Binding creates the socket file. Closing the descriptor without unlinking leaves a file
    // nothing reads from, so sends to it are refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    // An empty string tells the caller that binding failed.
    return bound ? path : QString();
}

} // namespace

class MessageWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void findsWindowByExactClassAndCaption_data();
    void findsWindowByExactClassAndCaption();
    void wrongClassOrCaptionFindsNothing_data();
    void wrongClassOrCaptionFindsNothing();
    void newestOfSeveralWindowsIsFound();
    void windowThatIsGoneLeavesNothing();
    void nullHandlePostIsRefused();

    void messageArrivesThroughEventLoop();
    void hookSeesMessageFirst_data();
    void hookSeesMessageFirst();
    void hookCanBeReplacedAndRemoved();
    void windowDeletedWhileDeliveringIsSafe_data();
    void windowDeletedWhileDeliveringIsSafe();

    void malformedDatagramIsDroppedAndNextArrives_data();
    void malformedDatagramIsDroppedAndNextArrives();
    void passedDescriptorsAreClosed_data();
    void passedDescriptorsAreClosed();
    void datagramFromAnotherUserIsDropped();
    void postsWhileEventLoopIsStalledAreAllKept();
    void windowDestroyedDuringFloodStopsCleanly();
    void floodBeyondInboxHoldsBackWithoutDropping();
    void windowHoldingBackIsDestroyedCleanly();

    void staleSocketIsSkippedAndRemoved();
    void garbageInFolderIsIgnored();
    void noPrivateFolderMeansNoWindow();
    void windowIsFoundOnlyFromItsSession_data();
    void windowIsFoundOnlyFromItsSession();
};

void MessageWindowTest::cleanup()
{
    // The hook is process-wide, so each test removes whatever hook it set.
    SetApplicationMessageHook({});
}

void MessageWindowTest::findsWindowByExactClassAndCaption_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("host window") << HostClass << HostCaption;
    QTest::newRow("empty caption") << QStringLiteral("TFormNote") << QString();
    QTest::newRow("empty class") << QString() << QStringLiteral("Note");
    // These names are far longer than a Unix socket path may be, yet they must still be registered
    // and found.
    QTest::newRow("very long") << QString(5000, u'c') << QString(20000, u't');
    // Slashes, dots, a newline and glob characters must neither reach outside the runtime folder
    // nor match other windows.
    QTest::newRow("path characters") << QStringLiteral("../../etc") << QStringLiteral("a/b.c\n*?[x]");
    // A NUL must not end a name early, so "cl\0ass" is not "cl".
    QTest::newRow("NUL inside") << QString(QStringLiteral("cl") + QChar(0) + QStringLiteral("ass"))
                                << QString(QChar(0));
    QTest::newRow("non-ASCII") << QStringLiteral("Klässe") << QStringLiteral("Notiz – 📌");
    // Lone surrogates are not valid UTF-16, yet they still form a class and caption that can be
    // found.
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) << QString(QChar(0xD800));
}

void MessageWindowTest::findsWindowByExactClassAndCaption()
{
    QFETCH(QString, className);
    QFETCH(QString, caption);
    MessageWindow window(className, caption);
    QVERIFY(window.isListening());
    QVERIFY(!window.handle().isNull());
    // The lookup returns the window's own handle, so both sides agree on the socket.
    QCOMPARE(FindTopLevelWindow(className, caption), window.handle());
}

void MessageWindowTest::wrongClassOrCaptionFindsNothing_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("wrong caption") << HostClass << QStringLiteral("Pindra Tray");
    QTest::newRow("wrong class") << QStringLiteral("TFormNote") << HostCaption;
    // Unlike message names, window lookup is case-sensitive.
    QTest::newRow("caption in other case") << HostClass << HostCaption.toLower();
    QTest::newRow("trailing space") << HostClass << HostCaption + u' ';
    // Class and caption are an ordered pair: swapping them must not match.
    QTest::newRow("swapped") << HostCaption << HostClass;
    // No window exists with an empty class and an empty caption, so this finds nothing.
    QTest::newRow("both empty") << QString() << QString();
}

void MessageWindowTest::wrongClassOrCaptionFindsNothing()
{
    QFETCH(QString, className);
    QFETCH(QString, caption);
    MessageWindow window(HostClass, HostCaption);
    QVERIFY(window.isListening());
    QVERIFY(FindTopLevelWindow(className, caption).isNull());
}

void MessageWindowTest::newestOfSeveralWindowsIsFound()
{
    auto first = std::make_unique<MessageWindow>(HostClass, HostCaption);
    auto second = std::make_unique<MessageWindow>(HostClass, HostCaption);
    QVERIFY(first->handle() != second->handle());
    // Of two windows with the same pair, the one made later is found.
    QCOMPARE(FindTopLevelWindow(HostClass, HostCaption), second->handle());
    second.reset();
    // Once the newer window is gone, lookup falls back to the older one, which still listens.
    QCOMPARE(FindTopLevelWindow(HostClass, HostCaption), first->handle());
    first.reset();
    QVERIFY(FindTopLevelWindow(HostClass, HostCaption).isNull());
}

void MessageWindowTest::windowThatIsGoneLeavesNothing()
{
    auto window = std::make_unique<MessageWindow>(HostClass, HostCaption);
    const WindowHandle handle = window->handle();
    // A live window has a socket file in the runtime folder.
    QVERIFY(QFileInfo::exists(handle.socketPath()));
    window.reset();

    // Destroying the window removes its socket file, not just its reading.
    QVERIFY(!QFileInfo::exists(handle.socketPath()));
    QVERIFY(FindTopLevelWindow(HostClass, HostCaption).isNull());
    QVERIFY(!PostWindowMessage(handle, 0xC000, 1, 0));

    // A newer window of the same name is not reached through the old handle.
    MessageWindow successor(HostClass, HostCaption);
    QSignalSpy spy(&successor, &MessageWindow::messageReceived);
    // The old handle names the destroyed window's socket path and the successor has its own, so
    // this post fails. The wait below shows nothing arrives.
    QVERIFY(!PostWindowMessage(handle, 0xC000, 1, 0));
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);
}

void MessageWindowTest::nullHandlePostIsRefused()
{
    QVERIFY(!PostWindowMessage(WindowHandle(), 0xC000, 1, 0));
    // The path lies in a folder that does not exist.
    QVERIFY(!PostWindowMessage(WindowHandle(QStringLiteral("/nonexistent/socket")), 0xC000, 1, 0));
    // The path is longer than a Unix socket address can hold.
    QVERIFY(!PostWindowMessage(WindowHandle(QString(200, u'x')), 0xC000, 1, 0));
}

void MessageWindowTest::messageArrivesThroughEventLoop()
{
    MessageWindow window(HostClass, HostCaption);
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    const WindowHandle host = FindTopLevelWindow(HostClass, HostCaption);
    // The negative wParam and the full 64-bit lParam check that sign and width survive the trip.
    QVERIFY(PostWindowMessage(host, 0xC123, -7, 0x123456789ABCDEF0));
    QCOMPARE(spy.count(), 0); // posted, not sent: nothing happens before the event loop runs

    // spy.wait runs the event loop, which is what delivers the message.
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(Received(spy, 0), (PostedMessage{0xC123, -7, 0x123456789ABCDEF0}));
}

void MessageWindowTest::hookSeesMessageFirst_data()
{
    QTest::addColumn<bool>("handled");
    QTest::newRow("hook passes it on") << false;
    QTest::newRow("hook handles it") << true;
}

void MessageWindowTest::hookSeesMessageFirst()
{
    QFETCH(bool, handled);
    MessageWindow window(HostClass, HostCaption);
    QStringList events;
    connect(&window, &MessageWindow::messageReceived, this,
            [&](const PostedMessage &message) { events << QStringLiteral("window %1").arg(message.lParam); });
    SetApplicationMessageHook([&](PostedMessage &message, bool &handledByHook) {
        events << QStringLiteral("hook %1").arg(message.lParam);
        message.lParam = 99; // what the hook leaves is what the window gets
        handledByHook = handled;
    });

    QVERIFY(PostWindowMessage(window.handle(), 0xC001, 1, 0));
    QVERIFY(PostWindowMessage(window.handle(), 0xC002, 1, 1));
    // A handled message leaves only its hook entry, so 2 events in all. A passed-on message adds a
    // window entry, so 4.
    QTRY_COMPARE(events.size(), handled ? 2 : 4);
    // A short extra wait lets any late or doubled delivery show up before the exact comparison.
    QTest::qWait(20);
    const QStringList expected =
        handled ? QStringList{"hook 0", "hook 1"} : QStringList{"hook 0", "window 99", "hook 1", "window 99"};
    QCOMPARE(events, expected);
}

void MessageWindowTest::hookCanBeReplacedAndRemoved()
{
    MessageWindow window(HostClass, HostCaption);
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    int firstHookCalls = 0;
    int secondHookCalls = 0;
    SetApplicationMessageHook([&](PostedMessage &, bool &handled) {
        ++firstHookCalls;
        handled = true;
    });
    // Setting a second hook replaces the first, which is never called.
    SetApplicationMessageHook([&](PostedMessage &, bool &handled) {
        ++secondHookCalls;
        handled = true;
        SetApplicationMessageHook({}); // a hook may remove itself
    });

    QVERIFY(PostWindowMessage(window.handle(), 0xC001, 1, 0));
    // The first post is swallowed by the second hook, which then removes itself.
    QTRY_COMPARE(secondHookCalls, 1);
    QVERIFY(PostWindowMessage(window.handle(), 0xC002, 1, 0));
    // With no hook left, 0xC002 reaches the window. It is the only signal, because the first post
    // was handled.
    QVERIFY(spy.wait(5000));
    QCOMPARE(Received(spy, 0).msg, MessageNumber(0xC002));
    QCOMPARE(firstHookCalls, 0);
    QCOMPARE(secondHookCalls, 1);
}

void MessageWindowTest::windowDeletedWhileDeliveringIsSafe_data()
{
    QTest::addColumn<bool>("fromHook");
    QTest::newRow("deleted by a receiver") << false;
    QTest::newRow("deleted by the hook") << true;
}

void MessageWindowTest::windowDeletedWhileDeliveringIsSafe()
{
    QFETCH(bool, fromHook);
    auto *window = new MessageWindow(HostClass, HostCaption);
    // The QPointer turns null when the window is deleted, so deleteWindow never deletes it twice
    // and the test can wait for that.
    QPointer<MessageWindow> guard(window);
    int deliveries = 0;
    auto deleteWindow = [&] {
        ++deliveries;
        delete guard.data();
    };
    if (fromHook)
        SetApplicationMessageHook([&](PostedMessage &, bool &) { deleteWindow(); });
    else
        connect(window, &MessageWindow::messageReceived, this, deleteWindow);

    // Three messages are queued, so two are still pending when the first delivery deletes the
    // window.
    for (int i = 0; i < 3; ++i)
        QVERIFY(PostWindowMessage(window->handle(), 0xC001, i, 0));
    QTRY_VERIFY(guard.isNull());
    QTest::qWait(50);
    // Only the first delivery happens. The two pending messages go away with the window instead of
    // reaching a deleted object.
    QCOMPARE(deliveries, 1);
}

void MessageWindowTest::malformedDatagramIsDroppedAndNextArrives_data()
{
    QTest::addColumn<QByteArray>("datagram");
    const QByteArray valid = EncodeMessageDatagram(PostedMessage{0xC000, 1, 0});
    // Each corrupt row changes a single byte of an otherwise valid datagram.
    QByteArray wrongMagic = valid;
    wrongMagic[1] = 'X';
    QByteArray wrongVersion = valid;
    wrongVersion[4] = 7;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("too short") << valid.left(20);
    // Two valid datagrams sent as one must be rejected whole, not read as the first message.
    QTest::newRow("too long") << valid + valid;
    // 60000 bytes still fits in one datagram, so sending succeeds and the window itself must drop
    // it.
    QTest::newRow("large") << QByteArray(60000, '\xff');
    QTest::newRow("wrong magic") << wrongMagic;
    QTest::newRow("wrong version") << wrongVersion;
}

void MessageWindowTest::malformedDatagramIsDroppedAndNextArrives()
{
    QFETCH(QByteArray, datagram);
    MessageWindow window(HostClass, HostCaption);
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    bool hookSawAnything = false;
    SetApplicationMessageHook([&](PostedMessage &, bool &) { hookSawAnything = true; });

    // The raw datagram goes first. The valid post after it shows the reader kept going.
    QVERIFY(SendRawDatagram(window.handle().socketPath(), datagram));
    QVERIFY(PostWindowMessage(window.handle(), 0xC0DE, 5, 6));
    QVERIFY(spy.wait(5000));
    QTest::qWait(20);
    // Exactly one signal: the malformed datagram produced none.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(Received(spy, 0), (PostedMessage{0xC0DE, 5, 6}));
    // The hook ran for the valid post. Together with the single signal, this shows the malformed
    // datagram reached neither the hook nor the window.
    QVERIFY(hookSawAnything);
}

void MessageWindowTest::passedDescriptorsAreClosed_data()
{
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("with a valid message") << true;
    QTest::newRow("with a malformed message") << false;
}

void MessageWindowTest::passedDescriptorsAreClosed()
{
    QFETCH(bool, wellFormed);
    MessageWindow window(HostClass, HostCaption);
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    int pipeEnds[2];
    // O_NONBLOCK makes the final read return -1 at once, instead of hanging, if the window kept
    // its copy of the write end.
    QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);

    const QByteArray datagram =
        wellFormed ? EncodeMessageDatagram(PostedMessage{0xC001, 1, 0}) : QByteArray("junk");
    // SCM_RIGHTS gives the window its own copy of the write end along with the datagram.
    QVERIFY(SendRawDatagram(window.handle().socketPath(), datagram, pipeEnds[1]));
    ::close(pipeEnds[1]);
    QVERIFY(PostWindowMessage(window.handle(), 0xC002, 1, 0)); // marks the end of the batch
    // The valid row gives two signals. The junk row gives only the end marker.
    QTRY_COMPARE(spy.count(), wellFormed ? 2 : 1);

    // Once every copy of the write end is closed, the read end sees end of file.
    char byte;
    // A read of 0 means end of file: the test closed its write end and the window's copy was
    // closed as well.
    QCOMPARE(::read(pipeEnds[0], &byte, 1), ssize_t(0));
    ::close(pipeEnds[0]);
}

void MessageWindowTest::datagramFromAnotherUserIsDropped()
{
    // Changing the user id in a child needs root.
    if (::geteuid() != 0)
        QSKIP("Only root can send as another user");
    MessageWindow window(HostClass, HostCaption);
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    const QByteArray path = QFile::encodeName(window.handle().socketPath());
    const QByteArray datagram = EncodeMessageDatagram(PostedMessage{0xC0FF, 1, 0});

    // Connect while still allowed into the folder, then send as somebody else.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // connect fixes the peer now, so the child's send needs no further access to the socket's
    // path.
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child changes group and then user before sending, so the datagram carries another
        // user's credentials. The group must come first, because after setuid it could no longer
        // be changed.
        const bool sent = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                          ::send(fd, datagram.constData(), size_t(datagram.size()), 0) == datagram.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(fd);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Exit status 0 proves the child's datagram was sent, so its absence below comes from the
    // window.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QVERIFY(PostWindowMessage(window.handle(), 0xC001, 2, 0));
    QVERIFY(spy.wait(5000));
    QTest::qWait(20);
    // Only the marker arrives, so the other user's 0xC0FF was dropped.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(Received(spy, 0).msg, MessageNumber(0xC001));
}

void MessageWindowTest::postsWhileEventLoopIsStalledAreAllKept()
{
    constexpr int Count = 5000;
    MessageWindow window(HostClass, HostCaption);
    QSignalSpy spy(&window, &MessageWindow::messageReceived);
    // The event loop does not run, as when the host is busy: far more posts than the socket's queue
    // holds must all be taken, and all arrive in the order of posting once the loop runs again.
    int taken = 0;
    for (int i = 0; i < Count; ++i)
        taken += PostWindowMessage(window.handle(), 0xC001, i, 0) ? 1 : 0;
    // Every one of the 5000 posts was taken and none refused, with no event loop in between.
    QCOMPARE(taken, Count);

    QTRY_COMPARE(spy.count(), Count);
    // A short extra wait catches any duplicates.
    QTest::qWait(20);
    QCOMPARE(spy.count(), Count);
    // Each wParam equals its index, so posting order was kept.
    for (int i = 0; i < Count; ++i)
        QCOMPARE(Received(spy, i).wParam, qint64(i));
}

void MessageWindowTest::windowDestroyedDuringFloodStopsCleanly()
{
    // Windows come and go while a sender keeps posting to each: destruction must neither hang nor
    // leave the reader thread touching what is gone, and posts to a destroyed window fail at once.
    for (int round = 0; round < 20; ++round) {
        // A fresh window each round, 20 rounds, so teardown repeatedly races a busy sender.
        auto window = std::make_unique<MessageWindow>(HostClass, HostCaption);
        QSignalSpy spy(window.get(), &MessageWindow::messageReceived);
        const WindowHandle handle = window->handle();
        std::atomic<int> taken{0};
        std::atomic<bool> sending{true};
        // std::jthread joins at scope end, and the sender stops only when a post fails. A window
        // whose destruction left posts succeeding would hang the round here.
        std::jthread sender([&] {
            // taken serves both as the wParam and as the count of accepted posts.
            while (PostWindowMessage(handle, 0xC001, taken, 0))
                ++taken;
            sending = false;
        });
        // Waits until delivery has begun and the sender is more than 200 posts into its burst.
        QTRY_VERIFY(spy.count() > 0 && taken > 200);
        window.reset(); // messages still in its inbox and socket go with it
        // The sender stops on its own once posts to the destroyed window fail.
        QTRY_VERIFY(!sending);
        QVERIFY(!PostWindowMessage(handle, 0xC001, 0, 0));
    }
}

void MessageWindowTest::floodBeyondInboxHoldsBackWithoutDropping()
{
    auto window = std::make_unique<MessageWindow>(HostClass, HostCaption);
    QSignalSpy spy(window.get(), &MessageWindow::messageReceived);
    // With the event loop stalled, the window takes a bounded number of messages, then holds back:
    // the sender is told its post was not taken, nothing it was told was taken is dropped.
    int taken = 0;
    // The 200000 cap ends the loop if every post were taken.
    while (taken < 200000 && PostWindowMessage(window->handle(), 0xC001, taken, 0))
        ++taken;
    // At least the inbox's DefaultCapacity is taken before the window holds back, and some post is
    // refused at last.
    QVERIFY(taken >= int(MessageInbox::DefaultCapacity));
    QVERIFY(taken < 200000);

    // Once the event loop runs, exactly the taken messages arrive.
    QTRY_COMPARE(spy.count(), taken);
    // Checks every 997th message, plus the last one, for order without comparing them all.
    for (int i = 0; i < taken; i += 997)
        QCOMPARE(Received(spy, i).wParam, qint64(i));
    QCOMPARE(Received(spy, taken - 1).wParam, qint64(taken - 1));
    // Once the inbox has drained, the window takes posts again.
    QVERIFY(PostWindowMessage(window->handle(), 0xC001, taken, 0));
    QVERIFY(spy.wait(5000));
}

void MessageWindowTest::windowHoldingBackIsDestroyedCleanly()
{
    auto window = std::make_unique<MessageWindow>(HostClass, HostCaption);
    QSignalSpy spy(window.get(), &MessageWindow::messageReceived);
    // Posting until refused fills the inbox and the socket queue while the event loop is idle.
    while (PostWindowMessage(window->handle(), 0xC001, 0, 0)) {
    }
    // The reader thread now waits for room in the full inbox; it must still end at once.
    window.reset();
    QTest::qWait(20);
    // Destroyed before the event loop ran, the window delivered none of the queued messages.
    QCOMPARE(spy.count(), 0);
}

void MessageWindowTest::staleSocketIsSkippedAndRemoved()
{
    MessageWindow live(HostClass, HostCaption);
    const QString stale = MakeStaleSocket(HostClass, HostCaption); // newer than the live window
    QVERIFY(!stale.isEmpty());
    // Nothing reads from the stale socket, so a post to it fails.
    QVERIFY(!PostWindowMessage(WindowHandle(stale), 0xC001, 1, 0));

    // Lookup passes over the newer stale entry, returns the live window, and removes the stale
    // file.
    QCOMPARE(FindTopLevelWindow(HostClass, HostCaption), live.handle());
    QVERIFY(!QFileInfo::exists(stale));
}

void MessageWindowTest::garbageInFolderIsIgnored()
{
    MessageWindow live(HostClass, HostCaption);
    const QString folder = PindraRuntimeFolder();
    // Each call gives a new name of the kind a newer window would get, so each look-alike would be
    // preferred over the live window if lookup accepted it.
    auto newerName = [] { return WindowSocketName::createNew(HostClass, HostCaption).fileName(); };
    const QString regularFile = folder + u'/' + newerName();
    const QString directory = folder + u'/' + newerName();
    const QString symlink = folder + u'/' + newerName();
    const QString fifo = folder + u'/' + newerName();
    const QString key = WindowKey(HostClass, HostCaption);
    {
        QFile file(regularFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These files carry the window prefix and key but have malformed tails: bad fields, only
        // dots, or an overlong suffix.
        QFile broken(folder + QStringLiteral("/w.") + key + QStringLiteral(".zz.1.1"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        QFile dots(folder + QStringLiteral("/w.") + key + QStringLiteral("....."));
        QVERIFY(dots.open(QIODevice::WriteOnly));
        QFile longName(folder + QStringLiteral("/w.") + key + u'.' + QString(200, u'f'));
        QVERIFY(longName.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir().mkdir(directory));
    // A symbolic link to the live socket must not count as a window.
    QVERIFY(QFile::link(live.handle().socketPath(), symlink));
    // A FIFO has a window-style name but is not a socket.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // None of the newer look-alikes is chosen; the live window is.
    QCOMPARE(FindTopLevelWindow(HostClass, HostCaption), live.handle());
    // Only dead sockets are cleaned away; whatever else lies there is not ours to remove.
    for (const QString &path : {regularFile, directory, symlink, fifo})
        QVERIFY2(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), qPrintable(path));
}

void MessageWindowTest::windowIsFoundOnlyFromItsSession_data()
{
    using Display = std::optional<QByteArray>;
    QTest::addColumn<Display>("ownX");
    QTest::addColumn<Display>("ownWayland");
    QTest::addColumn<Display>("lookingX");
    QTest::addColumn<Display>("lookingWayland");
    QTest::addColumn<bool>("found");

    const Display none;
    QTest::newRow("same X display") << Display(":3") << none << Display(":3") << none << true;
    // A screen suffix such as ".0" still names the same X display.
    QTest::newRow("same X display, a screen named")
        << Display(":3") << none << Display(":3.0") << none << true;
    QTest::newRow("other X display") << Display(":3") << none << Display(":4") << none << false;
    // When both sides set DISPLAY to the same value, the window is found even though their
    // WAYLAND_DISPLAY values differ.
    QTest::newRow("X wins over Wayland")
        << Display(":3") << Display("wayland-0") << Display(":3") << Display("wayland-1") << true;
    QTest::newRow("same Wayland display")
        << none << Display("wayland-0") << none << Display("wayland-0") << true;
    QTest::newRow("other Wayland display")
        << none << Display("wayland-0") << none << Display("wayland-1") << false;
    // ":0" in WAYLAND_DISPLAY is not the X display ":0", so the kind of display matters, not just
    // its text.
    QTest::newRow("Wayland is not X") << none << Display(":0") << Display(":0") << none << false;
    // With no display variables on either side, the window is still found.
    QTest::newRow("no display at all") << none << none << none << none << true;
    // A DISPLAY value containing path parts does not count as ":3".
    QTest::newRow("a display with a path in it")
        << Display("../../x/:3") << none << Display(":3") << none << false;
}

void MessageWindowTest::windowIsFoundOnlyFromItsSession()
{
    using Display = std::optional<QByteArray>;
    QFETCH(Display, ownX);
    QFETCH(Display, ownWayland);
    QFETCH(Display, lookingX);
    QFETCH(Display, lookingWayland);
    QFETCH(bool, found);

    // std::optional lets the window be built inside the block, under the owner's environment, and
    // still outlive it.
    std::optional<MessageWindow> window;
    {
        EnvironmentOverride x("DISPLAY", ownX);
        EnvironmentOverride wayland("WAYLAND_DISPLAY", ownWayland);
        // The window is created under the owner's display variables.
        window.emplace(HostClass, HostCaption);
        QVERIFY(!window->handle().isNull());
        // Whatever the display is called, the socket stays a plain name in the runtime folder.
        QCOMPARE(QFileInfo(window->handle().socketPath()).absolutePath(), PindraRuntimeFolder());
    }
    // The lookup runs under the looking side's display variables.
    EnvironmentOverride x("DISPLAY", lookingX);
    EnvironmentOverride wayland("WAYLAND_DISPLAY", lookingWayland);
    QCOMPARE(FindTopLevelWindow(HostClass, HostCaption) == window->handle(), found);
}

void MessageWindowTest::noPrivateFolderMeansNoWindow()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A plain file takes the name of this user's fallback folder, so no private folder can be made
    // there.
    QFile planted(tmp.filePath(QStringLiteral("pindra-") + QString::number(::geteuid())));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    // With XDG_RUNTIME_DIR unset and TMPDIR pointing here, the blocked fallback is the only choice
    // left.
    EnvironmentOverride xdg("XDG_RUNTIME_DIR", std::nullopt);
    EnvironmentOverride tmpDir("TMPDIR", QFile::encodeName(tmp.path()));

    MessageWindow window(HostClass, HostCaption);
    // Without a folder the window still exists, but it does not listen and its handle is null.
    QVERIFY(!window.isListening());
    QVERIFY(window.handle().isNull());
    QVERIFY(FindTopLevelWindow(HostClass, HostCaption).isNull());
    // Posting to that null handle fails.
    QVERIFY(!PostWindowMessage(window.handle(), 0xC001, 1, 0));
}

QTEST_GUILESS_MAIN(MessageWindowTest)
#include "tst_message_window.moc"
