// Termination signals reach the event loop as a Qt signal instead of killing the program.
#include "common/system/ShutdownSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

using namespace pindra;

class TestShutdownSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalArrivesInEventLoop_data();
    void signalArrivesInEventLoop();
    void onlyOneWatcherAtATime();
};

void TestShutdownSignals::signalArrivesInEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestShutdownSignals::signalArrivesInEventLoop()
{
    QFETCH(int, signalNumber);
    ShutdownSignals watcher;
    QVERIFY(watcher.isWatching());
    QSignalSpy received(&watcher, &ShutdownSignals::received);

    // Two in a row must both be seen, not merged or lost.
    QCOMPARE(::raise(signalNumber), 0);
    QCOMPARE(::raise(signalNumber), 0);
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
}

void TestShutdownSignals::onlyOneWatcherAtATime()
{
    {
        ShutdownSignals first;
        ShutdownSignals second;
        QVERIFY(first.isWatching());
        QVERIFY(!second.isWatching());
    }
    // The pipe was given back, so a later watcher works again.
    ShutdownSignals again;
    QVERIFY(again.isWatching());
    QSignalSpy received(&again, &ShutdownSignals::received);
    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE(received.size(), 1);
}

QTEST_GUILESS_MAIN(TestShutdownSignals)
#include "tst_shutdown_signals.moc"
