// Requests from the command line (Lumora --new-note, --notes-list, --settings) with the real
// programs on a private X display with a system tray: handed to the running host by a further
// start that leaves at once, or carried out by the start that becomes the host. One host per
// desktop session: two X displays of one user that share the runtime folder each get a host of
// their own, and requests stay on their display; starts made at the same instant in one session
// make one host, to which the others hand their requests.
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

// The host's icon: its only mapped window without a title once the splash has gone.
WindowId waitForIcon(E2eSession &session, qint64 hostPid)
{
    return session.waitForWindow({hostPid, QStringLiteral("^$"), {}});
}

// Waits until the host of this pid is up: splash shown and gone, icon in the tray.
bool waitForHostUp(E2eSession &session, qint64 hostPid)
{
    const WindowQuery splash{hostPid, SplashCaption, {}};
    return session.waitForWindow(splash) && session.waitForNoWindow(splash) && waitForIcon(session, hostPid);
}

// `Lumora --new-note` in this session; true when it handed its note over and left with status 0.
bool requestNote(E2eSession &session)
{
    QProcess *request = session.startProgram(Host, {QStringLiteral("--new-note")});
    return request && request->waitForFinished(15000) && request->exitStatus() == QProcess::NormalExit &&
           request->exitCode() == 0;
}

int noteWindows(E2eSession &session)
{
    return int(session.windows(WindowQuery::byName(NoteCaption)).size());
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
    void twoDisplaysSharingRuntimeFolderGetTwoHosts();
    void simultaneousStartsMakeOneHost();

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
    QVERIFY(requestNote(session));
    const int notes = caption.isEmpty() ? 2 : 1;
    QVERIFY2(E2eSession::waitUntil([&] { return session.pidsOf(Note).size() == notes; }),
             "the further request did not reach the host");
}

void TestE2eTrayRequests::twoDisplaysSharingRuntimeFolderGetTwoHosts()
{
    E2eSession first(E2eSession::Options{.withTray = true});
    QVERIFY2(first.isReady(), qPrintable(first.errorString()));
    E2eSession second(E2eSession::Options{.withTray = true});
    QVERIFY2(second.isReady(), qPrintable(second.errorString()));
    // One user, two sessions: the second shares the first's home and runtime folder, not its display.
    const QProcessEnvironment shared = first.environment();
    for (const QString &name : shared.keys()) {
        if (name != QStringLiteral("DISPLAY") && name != QLatin1String(E2eSession::MarkerName))
            second.setEnvironmentVariable(name, shared.value(name));
    }
    QVERIFY(second.environment().value(QStringLiteral("XDG_RUNTIME_DIR")) ==
            shared.value(QStringLiteral("XDG_RUNTIME_DIR")));
    QVERIFY(writeSettingsFile(first));

    QProcess *firstHost = first.startProgram(Host);
    QVERIFY2(firstHost, qPrintable(first.errorString()));
    QVERIFY2(waitForIcon(first, firstHost->processId()), qPrintable(first.errorString()));

    // A start in the second session finds no host of its own: it becomes one, splash and icon
    // on its own display.
    QProcess *secondHost = second.startProgram(Host);
    QVERIFY2(secondHost, qPrintable(second.errorString()));
    QVERIFY2(second.waitForWindow({secondHost->processId(), SplashCaption, {}}),
             "no splash on the second display");
    QVERIFY2(waitForIcon(second, secondHost->processId()), qPrintable(second.errorString()));
    QCOMPARE(secondHost->state(), QProcess::Running);

    // Each session's request reaches its own host, and the note opens on that display.
    QVERIFY(requestNote(second));
    QVERIFY2(E2eSession::waitUntil([&] { return noteWindows(second) == 1; }),
             "no note on the second display");
    QCOMPARE(noteWindows(first), 0);
    QVERIFY(requestNote(first));
    QVERIFY2(E2eSession::waitUntil([&] { return noteWindows(first) == 1; }), "no note on the first display");
    QCOMPARE(noteWindows(second), 1);
    QCOMPARE(first.pidsOf(Host), QList<qint64>{firstHost->processId()});
    QCOMPARE(second.pidsOf(Host), QList<qint64>{secondHost->processId()});
}

void TestE2eTrayRequests::simultaneousStartsMakeOneHost()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(writeSettingsFile(session));
    // Without the lock two such starts both became hosts nearly every time; a few rounds make a
    // lucky pass unlikely.
    for (int round = 0; round < 3; ++round) {
        QProcess *a = session.startProgram(Host, {QStringLiteral("--new-note")});
        QProcess *b = session.startProgram(Host, {QStringLiteral("--new-note")});
        QVERIFY2(a && b, qPrintable(session.errorString()));
        // One of them hands its note over and leaves; the other is the host and stays.
        QVERIFY2(E2eSession::waitUntil([&] {
                     return (a->state() == QProcess::NotRunning) != (b->state() == QProcess::NotRunning);
                 }),
                 "not exactly one start left");
        QProcess *host = a->state() == QProcess::Running ? a : b;
        QProcess *handedOver = host == a ? b : a;
        QCOMPARE(handedOver->exitStatus(), QProcess::NormalExit);
        QCOMPARE(handedOver->exitCode(), 0);
        QVERIFY2(waitForIcon(session, host->processId()), qPrintable(session.errorString()));
        QCOMPARE(session.pidsOf(Host), QList<qint64>{host->processId()});
        QCOMPARE(session.windows({host->processId(), QStringLiteral("^$"), {}}).size(), 1);
        // Both requests were carried out, one by each way.
        QVERIFY2(E2eSession::waitUntil(
                     [&] { return session.pidsOf(Note).size() == 2 && noteWindows(session) == 2; }),
                 "not both notes were started");
        session.stopPrograms();
    }
}

QTEST_MAIN(TestE2eTrayRequests)
#include "tst_e2e_tray_requests.moc"
