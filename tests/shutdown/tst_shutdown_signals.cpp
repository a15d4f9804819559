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
    void cleanup();
    void signalArrivesInEventLoop_data();
    void signalArrivesInEventLoop();
    void onlyOneWatcherAtATime();
    void ignoredSignalStaysIgnored_data();
    void ignoredSignalStaysIgnored();
    void previousHandlerComesBack_data();
    void previousHandlerComesBack();
};

namespace {

using Handler = void (*)(int);

Handler currentHandler(int signalNumber)
{
    struct sigaction action = {};
    sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

void setHandler(int signalNumber, Handler handler)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

volatile sig_atomic_t ownHandlerCalls = 0;

void ownHandler(int)
{
    ownHandlerCalls = ownHandlerCalls + 1;
}

} // namespace

// Every case leaves the three signals as a fresh process has them.
void TestShutdownSignals::cleanup()
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        setHandler(signalNumber, SIG_DFL);
}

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

void TestShutdownSignals::ignoredSignalStaysIgnored_data()
{
    // marker: a watched signal that is not ignored; the pipe keeps the order, so when the marker
    // is the only one to arrive, the ignored signal raised before it was not seen.
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("marker");
    QTest::newRow("SIGHUP under nohup") << int(SIGHUP) << int(SIGTERM);
    QTest::newRow("SIGINT in a background job") << int(SIGINT) << int(SIGTERM);
    QTest::newRow("SIGTERM") << int(SIGTERM) << int(SIGINT);
}

void TestShutdownSignals::ignoredSignalStaysIgnored()
{
    QFETCH(int, signalNumber);
    QFETCH(int, marker);
    setHandler(signalNumber, SIG_IGN);
    {
        ShutdownSignals watcher;
        QVERIFY(watcher.isWatching());
        QVERIFY(currentHandler(signalNumber) == SIG_IGN);
        QSignalSpy received(&watcher, &ShutdownSignals::received);
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(::raise(marker), 0);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), marker);
    }
    QVERIFY(currentHandler(signalNumber) == SIG_IGN);
}

void TestShutdownSignals::previousHandlerComesBack_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestShutdownSignals::previousHandlerComesBack()
{
    QFETCH(int, signalNumber);
    setHandler(signalNumber, ownHandler);
    {
        ShutdownSignals watcher;
        QVERIFY(currentHandler(signalNumber) != ownHandler);
    }
    QVERIFY(currentHandler(signalNumber) == ownHandler);
    ownHandlerCalls = 0;
    QCOMPARE(::raise(signalNumber), 0);
    QCOMPARE(int(ownHandlerCalls), 1);
}

QTEST_GUILESS_MAIN(TestShutdownSignals)
#include "tst_shutdown_signals.moc"
