// Messages between two real processes: the test and the messages helper.
#include "HelperProcess.h"
#include "common/messages/MessageHook.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageWindow.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace pindra;

namespace {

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
};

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

    HelperProcess note(
        {"post", HostClass, HostCaption, "49153", "-9223372036854775808", "9223372036854775807"});
    QCOMPARE(note.finish(), QStringList{"found 1 posted 1"});
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.at(0).at(0).value<PostedMessage>(),
             (PostedMessage{49153, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}));
    QCOMPARE(hooked, QStringList{"-9223372036854775808"});
}

void MessageCrossProcessTest::postToOtherProcessArrives()
{
    HelperProcess host({"listen", HostClass, HostCaption});
    QVERIFY(host.waitForLine(QStringLiteral("listening")));
    const WindowHandle window = FindTopLevelWindow(HostClass, HostCaption);
    QVERIFY(!window.isNull());

    QVERIFY(PostWindowMessage(window, 0xC001, 1, 0));
    QVERIFY(PostWindowMessage(window, 0xC002, -5, 1234567890123));
    QVERIFY(host.waitForLine(QStringLiteral("received 49154 -5 1234567890123")));
    QCOMPARE(host.lines(), (QStringList{"listening", "hook 49153 1 0", "received 49153 1 0",
                                        "hook 49154 -5 1234567890123", "received 49154 -5 1234567890123"}));
    QVERIFY(host.endListening());
}

void MessageCrossProcessTest::hookInOtherProcessStopsHandledMessages()
{
    HelperProcess host({"listen", HostClass, HostCaption, "49152"});
    QVERIFY(host.waitForLine(QStringLiteral("listening")));
    const WindowHandle window = FindTopLevelWindow(HostClass, HostCaption);

    QVERIFY(PostWindowMessage(window, 0xC000, 0, 0)); // handled by the hook
    QVERIFY(PostWindowMessage(window, 0xC001, 1, 0)); // passed on to the window
    QVERIFY(host.waitForLine(QStringLiteral("received 49153 1 0")));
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
    WindowHandle window;
    {
        HelperProcess host({"listen", HostClass, HostCaption});
        QVERIFY(host.waitForLine(QStringLiteral("listening")));
        window = FindTopLevelWindow(HostClass, HostCaption);
        QVERIFY(!window.isNull());
        if (killed)
            host.kill();
        else
            QVERIFY(host.endListening());
    }
    // The kept handle names a window that is gone: posts fail at once, in this process and others.
    QVERIFY(!PostWindowMessage(window, 0xC001, 1, 0));
    HelperProcess note({"post", HostClass, HostCaption, "49153", "1", "0"});
    QCOMPARE(note.finish(), QStringList{"found 0 posted 0"});
    QVERIFY(FindTopLevelWindow(HostClass, HostCaption).isNull());
    QVERIFY(!QFileInfo::exists(window.socketPath()));

    // A host started later is found afresh and gets its messages.
    HelperProcess laterHost({"listen", HostClass, HostCaption});
    QVERIFY(laterHost.waitForLine(QStringLiteral("listening")));
    QVERIFY(!PostWindowMessage(window, 0xC001, 1, 0));
    const WindowHandle later = FindTopLevelWindow(HostClass, HostCaption);
    QVERIFY(later != window);
    QVERIFY(PostWindowMessage(later, 0xC001, 2, 0));
    QVERIFY(laterHost.waitForLine(QStringLiteral("received 49153 2 0")));
    QVERIFY(!laterHost.lines().contains(QStringLiteral("received 49153 1 0")));
    QVERIFY(laterHost.endListening());
}

void MessageCrossProcessTest::noWindowInOtherProcessFindsNothing()
{
    MessageWindow note(QStringLiteral("TFormNote"), QStringLiteral("Note"));
    HelperProcess other({"post", HostClass, HostCaption, "49153", "1", "0"});
    QCOMPARE(other.finish(), QStringList{"found 0 posted 0"});
}

QTEST_GUILESS_MAIN(MessageCrossProcessTest)
#include "tst_message_cross_process.moc"
