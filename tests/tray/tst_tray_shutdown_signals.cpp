// Termination signals reach the event loop as a Qt signal instead of killing the program.
#include "tray/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalArrivesInEventLoop_data();
    void signalArrivesInEventLoop();
    void onlyOneWatcherAtATime();
};

void TestTerminationSignals::signalArrivesInEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestTerminationSignals::signalArrivesInEventLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals watcher;
    QVERIFY(watcher.isWatching());
    QSignalSpy received(&watcher, &TerminationSignals::received);

    // Two in a row must both be seen, not merged or lost.
    QCOMPARE(::raise(signalNumber), 0);
    QCOMPARE(::raise(signalNumber), 0);
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
}

void TestTerminationSignals::onlyOneWatcherAtATime()
{
    {
        TerminationSignals first;
        TerminationSignals second;
        QVERIFY(first.isWatching());
        QVERIFY(!second.isWatching());
    }
    // The pipe was given back, so a later watcher works again.
    TerminationSignals again;
    QVERIFY(again.isWatching());
    QSignalSpy received(&again, &TerminationSignals::received);
    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE(received.size(), 1);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_tray_termination_signals.moc"
