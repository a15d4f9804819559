// Ending the desktop session (or kill) must let the note end the ordinary way.
#include "note/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>

class TestNoteTermination : public QObject
{
    Q_OBJECT
private slots:
    void signalsBecomeOneRequest_data();
    void signalsBecomeOneRequest();
};

void TestNoteTermination::signalsBecomeOneRequest_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestNoteTermination::signalsBecomeOneRequest()
{
    QFETCH(int, signalNumber);
    TerminationSignals termination;
    // The watcher must be active before the signals are raised, since the default action of these
    // signals ends the process.
    QVERIFY(termination.isActive());
    QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
    ::raise(signalNumber);
    ::raise(signalNumber);
    // Two signals raised in a row give only one request.
    QTRY_COMPARE(requested.count(), 1);
    QCoreApplication::processEvents();
    // A further turn of the event loop brings no late second request.
    QCOMPARE(requested.count(), 1);
}

QTEST_GUILESS_MAIN(TestNoteTermination)
#include "tst_note_termination.moc"
