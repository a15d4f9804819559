// The hand-over from a window's reader thread to its owning thread.
#include "common/messages/MessageInbox.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace pindra;

class MessageInboxTest : public QObject
{
    Q_OBJECT

private slots:
    void oneWakeUpIsOutstandingAtATime();
    void fullInboxWaitsForRoom();
    void stopEndsWaitingAndLaterPuts();
};

void MessageInboxTest::oneWakeUpIsOutstandingAtATime()
{
    MessageInbox inbox;
    bool wake = false;
    // put returns whether the message was stored. It sets wake when the caller must schedule a
    // wake-up of the owning thread, which happens only when none is outstanding.
    QVERIFY(inbox.put({0xC001, 1, 0}, wake));
    QVERIFY(wake); // the first message asks for a wake-up
    QVERIFY(inbox.put({0xC001, 2, 0}, wake));
    QVERIFY(!wake); // one is outstanding already

    std::optional<MessageInbox::Taken> taken = inbox.take();
    QVERIFY(taken);
    QCOMPARE(taken->message.wParam, 1);
    // moreWaiting tells the taker that messages remain, so the taker, not put, arranges the next
    // wake-up. That is why the put of 3 leaves wake false.
    QVERIFY(taken->moreWaiting); // the caller schedules the next wake-up itself
    QVERIFY(inbox.put({0xC001, 3, 0}, wake));
    QVERIFY(!wake);

    QCOMPARE(inbox.take()->message.wParam, 2);
    taken = inbox.take();
    QCOMPARE(taken->message.wParam, 3);
    QVERIFY(!taken->moreWaiting);
    QVERIFY(inbox.put({0xC001, 4, 0}, wake));
    QVERIFY(wake); // nothing was outstanding any more

    // A wake-up that finds the inbox empty ends the outstanding one too.
    QCOMPARE(inbox.take()->message.wParam, 4);
    QVERIFY(!inbox.take());
    QVERIFY(inbox.put({0xC001, 5, 0}, wake));
    QVERIFY(wake);
}

void MessageInboxTest::fullInboxWaitsForRoom()
{
    // With capacity 2, a third put blocks its caller until a take makes room, rather than failing.
    MessageInbox inbox(2);
    bool wake = false;
    QVERIFY(inbox.put({0xC001, 1, 0}, wake));
    QVERIFY(inbox.put({0xC001, 2, 0}, wake));
    std::atomic<bool> thirdIn{false};
    std::thread reader([&] {
        bool readerWake = false;
        thirdIn = inbox.put({0xC001, 3, 0}, readerWake);
    });
    // 50 ms is enough for an unblocked put to return, so thirdIn still being false shows that put
    // is waiting.
    QTest::qWait(50);
    QVERIFY(!thirdIn);
    QCOMPARE(inbox.take()->message.wParam, 1);
    reader.join();
    QVERIFY(thirdIn);
    QCOMPARE(inbox.take()->message.wParam, 2);
    QCOMPARE(inbox.take()->message.wParam, 3);
}

void MessageInboxTest::stopEndsWaitingAndLaterPuts()
{
    MessageInbox inbox(1);
    bool wake = false;
    QVERIFY(inbox.put({0xC001, 1, 0}, wake));
    std::atomic<bool> returned{false};
    bool secondIn = true;
    std::thread reader([&] {
        bool readerWake = false;
        secondIn = inbox.put({0xC001, 2, 0}, readerWake);
        returned = true;
    });
    QTest::qWait(50);
    QVERIFY(!returned);
    // stop wakes the blocked put, which returns false. Every later put also fails without asking
    // for a wake-up.
    inbox.stop();
    reader.join();
    QVERIFY(!secondIn);
    QVERIFY(!inbox.put({0xC001, 3, 0}, wake));
    QVERIFY(!wake);
}

QTEST_GUILESS_MAIN(MessageInboxTest)
#include "tst_message_inbox.moc"
