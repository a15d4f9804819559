// Requests from the command line (Lumora --new-note, --notes-list, --settings) with the real
// programs on a private X display with a system tray: handed to the running host by a further
// start that leaves at once, or carried out by the start that becomes the host.
#include "common/settings/IniFile.h"
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QTest>

using namespace pindra;

using WindowId = E2eSession::WindowId;
using WindowQuery = E2eSession::WindowQuery;

namespace {

const QString Host = QStringLiteral("Lumora");
const QString Note = QStringLiteral("Pindra");
const QString SplashCaption = QStringLiteral("^Pindra Tray Application$");
const QString NoteCaption = QStringLiteral("^FormNote$");

// Not a first run: the host greets a first run with its settings window, which would hide what
// a request opens.
bool writeSettingsFile(E2eSession &session)
{
    if (!QDir().mkpath(session.configPath()))
        return false;
    IniFile(session.configPath() + QStringLiteral("Lumora.ini")).WriteInteger("NoteCount", "Current", 0);
    return true;
}

// Waits until the host of this pid is up: splash shown and gone, icon in the tray.
bool waitForHostUp(E2eSession &session, qint64 hostPid)
{
    const WindowQuery splash{hostPid, SplashCaption, {}};
    return session.waitForWindow(splash) && session.waitForNoWindow(splash) &&
           session.waitForWindow({hostPid, QStringLiteral("^$"), {}});
}

} // namespace

class TestE2eTrayRequests : public QObject
{
    Q_OBJECT

private slots:
    void requestGoesToRunningHost_data();
    void requestGoesToRunningHost();
    void requestStartsHostWhenNoneRuns_data();
    void requestStartsHostWhenNoneRuns();

private:
    void addRequestRows();
    // What the request opened in the host: a note process with its window, or a window of the
    // host's own with this caption.
    bool waitForRequestDone(E2eSession &session, qint64 hostPid, const QString &caption);
};

void TestE2eTrayRequests::addRequestRows()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("caption"); // of the host's window it opens; empty: a note
    QTest::newRow("--new-note") << "--new-note"
                                << "";
    QTest::newRow("--notes-list") << "--notes-list"
                                  << "^Pindra$";
    QTest::newRow("--settings") << "--settings"
                                << "^Pindra Settings$";
}

bool TestE2eTrayRequests::waitForRequestDone(E2eSession &session, qint64 hostPid, const QString &caption)
{
    if (!caption.isEmpty())
        return session.waitForWindow({hostPid, caption, {}}) != 0;
    return E2eSession::waitUntil([&] {
        return session.pidsOf(Note).size() == 1 &&
               session.windows(WindowQuery::byName(NoteCaption)).size() == 1;
    });
}

void TestE2eTrayRequests::requestGoesToRunningHost_data()
{
    addRequestRows();
}

void TestE2eTrayRequests::requestGoesToRunningHost()
{
    QFETCH(QString, option);
    QFETCH(QString, caption);

    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(writeSettingsFile(session));
    QProcess *host = session.startProgram(Host);
    QVERIFY2(host, qPrintable(session.errorString()));
    QVERIFY2(waitForHostUp(session, host->processId()), qPrintable(session.errorString()));

    QProcess *request = session.startProgram(Host, {option});
    QVERIFY2(request, qPrintable(session.errorString()));
    QVERIFY2(request->waitForFinished(5000), "the request's start did not leave");
    QCOMPARE(request->exitStatus(), QProcess::NormalExit);
    QCOMPARE(request->exitCode(), 0);
    QVERIFY2(waitForRequestDone(session, host->processId(), caption), qPrintable(session.errorString()));
    // The running host did it; no second host, no second icon.
    QCOMPARE(session.pidsOf(Host), QList<qint64>{host->processId()});
    QCOMPARE(session.windows({host->processId(), QStringLiteral("^$"), {}}).size(), 1);
}

void TestE2eTrayRequests::requestStartsHostWhenNoneRuns_data()
{
    addRequestRows();
}

void TestE2eTrayRequests::requestStartsHostWhenNoneRuns()
{
    QFETCH(QString, option);
    QFETCH(QString, caption);

    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(writeSettingsFile(session));
    QProcess *host = session.startProgram(Host, {option});
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    // A plain start: splash first, the icon in the tray.
    QVERIFY2(session.waitForWindow({hostPid, SplashCaption, {}}), qPrintable(session.errorString()));
    QVERIFY2(session.waitForWindow({hostPid, QStringLiteral("^$"), {}}), qPrintable(session.errorString()));
    QVERIFY2(waitForRequestDone(session, hostPid, caption), qPrintable(session.errorString()));
    // A window the request opens comes once the splash, which stays on top, has gone.
    if (!caption.isEmpty())
        QVERIFY(session.windows({hostPid, SplashCaption, {}}).isEmpty());
    QVERIFY(session.waitForNoWindow({hostPid, SplashCaption, {}}));
    QCOMPARE(host->state(), QProcess::Running);
    QCOMPARE(session.pidsOf(Host), QList<qint64>{hostPid});

    // It is the session's host: a further request reaches it.
    QProcess *further = session.startProgram(Host, {QStringLiteral("--new-note")});
    QVERIFY(further && further->waitForFinished(5000));
    QCOMPARE(further->exitCode(), 0);
    const int notes = caption.isEmpty() ? 2 : 1;
    QVERIFY2(E2eSession::waitUntil([&] { return session.pidsOf(Note).size() == notes; }),
             "the further request did not reach the host");
}

QTEST_MAIN(TestE2eTrayRequests)
#include "tst_e2e_tray_requests.moc"
