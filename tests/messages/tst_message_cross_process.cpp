// Messages between two real processes: the test and the messages helper.
#include "HelperProcess.h"
#include "common/messages/MessageHook.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageWindow.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <csignal>

using namespace pindra;

namespace {

// The test and the helper both use this class and caption, so a window made on either side is the
// one the other side's FindTopLevelWindow looks for.
const QString HostClass = QStringLiteral("TFormSplash");
const QString HostCaption = QStringLiteral("Pindra Tray Application");

} // namespace

class MessageCrossProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void postFromOtherProcessArrives();
    void postToOtherProcessArrives();
    void hookInOtherProcessStopsHandledMessages();
    void postToWindowOfEndedProcessIsHarmless_data();
    void postToWindowOfEndedProcessIsHarmless();
    void noWindowInOtherProcessFindsNothing();

    void thousandPostsToBusyWindowAllArriveInOrder();
    void postToStoppedProcessGivesUpAndKeepsWhatWasTaken();
};

// The hook is process-wide. Clearing it after each test keeps a lambda that captured a finished
// test's locals from being called later.
void MessageCrossProcessTest::cleanup()
{
    SetApplicationMessageHook({});
}

void MessageCrossProcessTest::postFromOtherProcessArrives()
{
    MessageWindow host(HostClass, HostCaption);
    QSignalSpy spy(&host, &MessageWindow::messageReceived);
    QStringList hooked;
    SetApplicationMessageHook(
        [&](PostedMessage &message, bool &) { hooked << QString::number(message.wParam); });

    // The extreme qint64 values check that wParam and lParam cross processes with all 64 bits and
    // their sign intact. 49153 is 0xC001.
    HelperProcess note(
        {"post", HostClass, HostCaption, "49153", "-9223372036854775808", "9223372036854775807"});
    // finish() waits for the helper to exit. "found 1 posted 1" means it located this process's
    // window and its post was taken.
    QCOMPARE(note.finish(), QStringList{"found 1 posted 1"});
    // The post is not delivered directly: it arrives only once spy.wait runs this thread's event
    // loop.
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0).at(0).value<PostedMessage>(),
             (PostedMessage{49153, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}));
    // The hook ran in this process too and saw the minimum value as wParam.
    QCOMPARE(hooked, QStringList{"-9223372036854775808"});
}

void MessageCrossProcessTest::postToOtherProcessArrives()
{
    HelperProcess host({"listen", HostClass, HostCaption});
    // The helper prints "listening" only after its window reports isListening, so the lookup below
    // cannot race its creation.
    QVERIFY(host.waitForLine(QStringLiteral("listening")));
    const WindowHandle window = FindTopLevelWindow(HostClass, HostCaption);
    QVERIFY(!window.isNull());

    // 0xC001 and 0xC002 show up in the helper's output as decimal 49153 and 49154.
    QVERIFY(PostWindowMessage(window, 0xC001, 1, 0));
    QVERIFY(PostWindowMessage(window, 0xC002, -5, 1234567890123));
    QVERIFY(host.waitForLine(QStringLiteral("received 49154 -5 1234567890123")));
    // In the helper, each message gives a hook line and then a received line, in posting order.
    QCOMPARE(host.lines(), (QStringList{"listening", "hook 49153 1 0", "received 49153 1 0",
                                        "hook 49154 -5 1234567890123", "received 49154 -5 1234567890123"}));
    QVERIFY(host.endListening());
}

void MessageCrossProcessTest::hookInOtherProcessStopsHandledMessages()
{
    // The fourth argument makes the helper's hook mark 49152 (0xC000) as handled.
    HelperProcess host({"listen", HostClass, HostCaption, "49152"});
    QVERIFY(host.waitForLine(QStringLiteral("listening")));
    const WindowHandle window = FindTopLevelWindow(HostClass, HostCaption);

    QVERIFY(PostWindowMessage(window, 0xC000, 0, 0)); // handled by the hook
    QVERIFY(PostWindowMessage(window, 0xC001, 1, 0)); // passed on to the window
    QVERIFY(host.waitForLine(QStringLiteral("received 49153 1 0")));
    // 49152 has only a hook line because a handled message never reaches messageReceived. 49153
    // passes through both.
    QCOMPARE(host.lines(),
             (QStringList{"listening", "hook 49152 0 0", "hook 49153 1 0", "received 49153 1 0"}));
    QVERIFY(host.endListening());
}

void MessageCrossProcessTest::postToWindowOfEndedProcessIsHarmless_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("ended normally") << false;
    QTest::newRow("killed") << true;
}

void MessageCrossProcessTest::postToWindowOfEndedProcessIsHarmless()
{
    QFETCH(bool, killed);
    // Declared outside the block so the handle outlives the helper that owned the window.
    WindowHandle window;
    {
        HelperProcess host({"listen", HostClass, HostCaption});
        QVERIFY(host.waitForLine(QStringLiteral("listening")));
        window = FindTopLevelWindow(HostClass, HostCaption);
        QVERIFY(!window.isNull());
        // A killed helper gets no chance to clean up, unlike one whose stdin is closed. Both must
        // leave nothing reachable.
        if (killed)
            host.kill();
        else
            QVERIFY(host.endListening());
    }
    // The kept handle names a window that is gone: posts fail at once, in this process and others.
    QVERIFY(!PostWindowMessage(window, 0xC001, 1, 0));
    // A third process looking up by class and caption also finds nothing.
    HelperProcess note({"post", HostClass, HostCaption, "49153", "1", "0"});
    QCOMPARE(note.finish(), QStringList{"found 0 posted 0"});
    QVERIFY(FindTopLevelWindow(HostClass, HostCaption).isNull());
    // In the killed row the helper could not remove its socket file itself, so one of the steps
    // above must have cleared it.
    QVERIFY(!QFileInfo::exists(window.socketPath()));

    // A host started later is found afresh and gets its messages.
    HelperProcess laterHost({"listen", HostClass, HostCaption});
    QVERIFY(laterHost.waitForLine(QStringLiteral("listening")));
    // The old handle still fails although a window with the same class and caption exists again: a
    // handle names one socket, not a class and caption.
    QVERIFY(!PostWindowMessage(window, 0xC001, 1, 0));
    const WindowHandle later = FindTopLevelWindow(HostClass, HostCaption);
    // The new window has its own handle, distinct from the one kept.
    QVERIFY(later != window);
    QVERIFY(PostWindowMessage(later, 0xC001, 2, 0));
    QVERIFY(laterHost.waitForLine(QStringLiteral("received 49153 2 0")));
    // The earlier post through the old handle, wParam 1, must not have reached the new window.
    QVERIFY(!laterHost.lines().contains(QStringLiteral("received 49153 1 0")));
    QVERIFY(laterHost.endListening());
}

void MessageCrossProcessTest::noWindowInOtherProcessFindsNothing()
{
    MessageWindow note(QStringLiteral("TFormNote"), QStringLiteral("Note"));
    HelperProcess other({"post", HostClass, HostCaption, "49153", "1", "0"});
    QCOMPARE(other.finish(), QStringList{"found 0 posted 0"});
}

void MessageCrossProcessTest::thousandPostsToBusyWindowAllArriveInOrder()
{
    // 1000 posts, sent from the helper while this thread is blocked.
    constexpr int Count = 1000;
    MessageWindow host(HostClass, HostCaption);
    QList<qint64> hooked;
    QList<qint64> received;
    bool allOnOwningThread = true;
    SetApplicationMessageHook([&](PostedMessage &message, bool &) {
        hooked << message.wParam;
        // Both the hook and the receiver record whether they ran on the window's own thread,
        // although datagrams are read elsewhere.
        allOnOwningThread = allOnOwningThread && QThread::currentThread() == host.thread();
    });
    connect(&host, &MessageWindow::messageReceived, this, [&](const PostedMessage &message) {
        received << message.wParam;
        allOnOwningThread = allOnOwningThread && QThread::currentThread() == host.thread();
    });

    // finish() blocks this thread without running its event loop until the sender is done: the host
    // is busy for the whole burst, far longer than its socket's short queue lasts.
    HelperProcess note({"post-many", HostClass, HostCaption, "49153", QString::number(Count)});
    // All 1000 posts were taken while this thread's event loop stood still, so the window must
    // have buffered them beyond the socket queue.
    QCOMPARE(note.finish(), QStringList{"posted 1000 failed 0"});
    // Nothing is delivered yet, because delivery needs this thread's event loop and finish() did
    // not run it.
    QVERIFY(received.isEmpty());

    // QTRY_COMPARE runs the event loop until all 1000 have arrived.
    QTRY_COMPARE(received.size(), Count);
    QList<qint64> expected;
    for (int i = 0; i < Count; ++i)
        expected << i;
    // Both lists must equal 0..999 in order: nothing lost, doubled or reordered across the
    // hand-over to this thread.
    QCOMPARE(hooked, expected);
    QCOMPARE(received, expected);
    QVERIFY(allOnOwningThread);
}

void MessageCrossProcessTest::postToStoppedProcessGivesUpAndKeepsWhatWasTaken()
{
    HelperProcess host({"listen", HostClass, HostCaption});
    QVERIFY(host.waitForLine(QStringLiteral("listening")));
    const WindowHandle window = FindTopLevelWindow(HostClass, HostCaption);
    QVERIFY(!window.isNull());

    // A stopped process reads nothing: once its socket queue is full a post waits a little for room,
    // then gives up instead of hanging the sender.
    QCOMPARE(::kill(pid_t(host.processId()), SIGSTOP), 0);
    // Counts posts taken before the stopped process's queue fills. The 1000 cap ends the loop even
    // if no post fails.
    int taken = 0;
    while (taken < 1000 && PostWindowMessage(window, 0xC001, taken, 0))
        ++taken;
    // More than zero shows the queue took some posts. Fewer than 1000 shows a post gave up instead
    // of blocking the sender.
    QVERIFY(taken > 0);
    QVERIFY(taken < 1000);
    // While the process stays stopped, further posts keep failing, so wParam -1 must never appear
    // in its output.
    QVERIFY(!PostWindowMessage(window, 0xC001, -1, 0));

    // What was taken arrives, in order, once the process goes on.
    QCOMPARE(::kill(pid_t(host.processId()), SIGCONT), 0);
    // Posted after the backlog with wParam equal to taken, this gives a last line to wait for. If
    // taken is 212, that line is "received 49153 212 0".
    QVERIFY(PostWindowMessage(window, 0xC001, taken, 0));
    QVERIFY(host.waitForLine(QStringLiteral("received 49153 %1 0").arg(taken)));
    // The expected output is "listening", then a hook line and a received line for every wParam
    // from 0 through taken. That covers taken plus one messages, none of them lost.
    QStringList expected{"listening"};
    for (int i = 0; i <= taken; ++i)
        expected << QStringLiteral("hook 49153 %1 0").arg(i) << QStringLiteral("received 49153 %1 0").arg(i);
    QCOMPARE(host.lines(), expected);
    QVERIFY(host.endListening());
}

QTEST_GUILESS_MAIN(MessageCrossProcessTest)
#include "tst_message_cross_process.moc"
