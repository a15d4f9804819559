// The end-to-end harness against the real note program and two small Qt helpers: windows are
// found and measured, typing and the mouse reach Qt windows, tray icons take clicks, and
// nothing a session started outlives it.
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/ProcessTable.h"
#include "tests/e2e/XProbe.h"

#include <QTest>
#include <algorithm>
#include <memory>

using WindowQuery = E2eSession::WindowQuery;

namespace {

// True when none of the given processes is running; an empty list counts as none running.
bool noneRunning(const QList<qint64> &pids)
{
    return std::none_of(pids.begin(), pids.end(), e2e::isProcessRunning);
}

} // namespace

class TestE2eHarness : public QObject
{
    Q_OBJECT

private slots:
    void noteWindowIsFoundAndMeasured();
    void sessionEndsItsPrograms_data();
    void sessionEndsItsPrograms();
    void typingReachesQtWindow_data();
    void typingReachesQtWindow();
    void keysAndMouseDragReachQtWindow();
    void trayIconTakesClicks();
};

// Starts the note program and checks several things: each kind of query, alone and combined, finds
// the same window; a missing window times out with its name in the error; and the size and X
// properties read back as the program sets them.
void TestE2eHarness::noteWindowIsFoundAndMeasured()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    // The patterns are anchored, so only a class of exactly "Pindra" matches.
    QCOMPARE(session.waitForWindow(WindowQuery::byClass(QStringLiteral("^Pindra$"))), window);
    QCOMPARE(session.waitForWindow(WindowQuery::byName(QStringLiteral("^FormNote$"))), window);
    QCOMPARE(
        session.waitForWindow({note->processId(), QStringLiteral("^FormNote$"), QStringLiteral("^Pindra$")}),
        window);
    // windows() looks once, without waiting; no window with this title may exist in a plain note
    // session.
    QCOMPARE(session.windows(WindowQuery::byName(QStringLiteral("^Pindra Tray Application$"))),
             QList<E2eSession::WindowId>{});
    // The 200 ms timeout keeps the miss short; 0 is the id meaning no window, and the error text
    // must name the query.
    QCOMPARE(session.waitForWindow(WindowQuery::byName(QStringLiteral("^NoSuchWindow$")), 200), 0u);
    QVERIFY(session.errorString().contains(QStringLiteral("NoSuchWindow")));

    const std::optional<QRect> geometry = session.windowGeometry(window);
    QVERIFY2(geometry, qPrintable(session.errorString()));
    // Expected size of the note window; a change to the form's size has to be matched here.
    QCOMPARE(geometry->size(), QSize(322, 124));
    // windowProperty gives the value as xprop prints it, with string values quoted; an unset
    // property gives an empty optional.
    QCOMPARE(session.windowProperty(window, QStringLiteral("WM_CLASS")),
             std::optional<QString>(QStringLiteral("\"Pindra\", \"Pindra\"")));
    QCOMPARE(session.windowProperty(window, QStringLiteral("WM_NAME")),
             std::optional<QString>(QStringLiteral("\"FormNote\"")));
    QCOMPARE(session.windowProperty(window, QStringLiteral("_NET_WM_PID")),
             std::optional<QString>(QString::number(note->processId())));
    QCOMPARE(session.windowProperty(window, QStringLiteral("PINDRA_E2E_NO_SUCH_PROPERTY")),
             std::optional<QString>());
    // Exactly one process of that name exists: the note started above.
    QCOMPARE(session.pidsOf(QStringLiteral("Pindra")), QList<qint64>{note->processId()});
}

// The rows cover the note itself, a shell that exits and leaves a background child, and a loop
// that ignores SIGTERM.
void TestE2eHarness::sessionEndsItsPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("runningName"); // what pidsOf() finds once it runs
    QTest::addColumn<bool>("stopFirst");      // stopPrograms() before the session goes
    // The value stopPrograms() must return; it is false for the row whose processes ignore
    // SIGTERM, yet those processes must still be gone afterwards.
    QTest::addColumn<bool>("endsOnSigterm");

    const QString shell = QStringLiteral("/bin/sh");
    QTest::newRow("note, stopped") << QStringLiteral("Pindra") << QStringList{} << QStringLiteral("Pindra")
                                   << true << true;
    QTest::newRow("note, session destroyed")
        << QStringLiteral("Pindra") << QStringList{} << QStringLiteral("Pindra") << false << true;
    // Like a note started by the tray host: the starter is gone, the child lives on its own.
    QTest::newRow("detached grandchild, stopped")
        << shell << QStringList{QStringLiteral("-c"), QStringLiteral("sleep 600 & exit 0")}
        << QStringLiteral("sleep") << true << true;
    QTest::newRow("detached grandchild, session destroyed")
        << shell << QStringList{QStringLiteral("-c"), QStringLiteral("sleep 600 & exit 0")}
        << QStringLiteral("sleep") << false << true;
    // An ignored signal stays ignored across exec, so the sleeps ignore SIGTERM too.
    QTest::newRow("ignores SIGTERM, stopped")
        << shell
        << QStringList{QStringLiteral("-c"), QStringLiteral("trap '' TERM; while :; do sleep 1; done")}
        << QStringLiteral("sleep") << true << false;
}

void TestE2eHarness::sessionEndsItsPrograms()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, runningName);
    QFETCH(bool, stopFirst);
    QFETCH(bool, endsOnSigterm);

    // Runs with a tray, so the marker check below also finds trayer.
    auto session = std::make_unique<E2eSession>(E2eSession::Options{.withTray = true});
    QVERIFY2(session->isReady(), qPrintable(session->errorString()));
    // Taken before the session goes, so that afterwards any process that still carries it can be
    // found.
    const QByteArray marker = session->markerEntry();
    const QString display = session->displayName();
    QVERIFY2(session->startProgram(program, arguments), qPrintable(session->errorString()));
    // A detached sleep appears only after the shell has forked it, so the test waits until the
    // name shows up.
    QVERIFY(session->waitUntil([&] { return !session->pidsOf(runningName).isEmpty(); }));
    // Collected after the wait, so the list holds the very processes that must not outlive the
    // stop or the session.
    const QList<qint64> started = session->pidsOf(runningName);

    if (stopFirst) {
        QCOMPARE(session->stopPrograms(), endsOnSigterm);
        QVERIFY(noneRunning(started));
        QCOMPARE(session->pidsOf(runningName), QList<qint64>{});
        // The display and tray outlive the programs; only the session takes them down.
        QVERIFY(e2e::displayAnswers(display));
        QVERIFY(e2e::selectionHasOwner(display, QByteArrayLiteral("_NET_SYSTEM_TRAY_S0")));
    }
    // Everything of the session carries its marker: the X server and the tray too.
    const QList<qint64> marked = e2e::pidsWithEnvironmentEntry(marker);
    QStringList markedNames;
    for (qint64 pid : marked)
        markedNames << e2e::processProgramName(pid);
    // On failure, the message lists every marked program name to show which one is missing.
    QVERIFY2(markedNames.contains(QStringLiteral("Xvfb")) && markedNames.contains(QStringLiteral("trayer")),
             qPrintable(markedNames.join(QLatin1Char(' '))));
    // Destroying the session must end everything it started, including the display and the tray.
    session.reset();

    QVERIFY(noneRunning(started));
    QVERIFY(noneRunning(marked));
    // A fresh scan catches marked processes that the earlier lists could not include.
    QCOMPARE(e2e::pidsWithEnvironmentEntry(marker), QList<qint64>{});
}

// The rows cover plain ASCII, characters with no key in the keymap, characters special to shells
// and markup, a leading dash, and newlines.
void TestE2eHarness::typingReachesQtWindow_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("letters, doubled letters, capitals") << QStringLiteral("Hello, World aabbcc 0123");
    QTest::newRow("outside the keymap") << QStringLiteral("Grüße, naïve €5 «ok» ßß 日本語 😀");
    QTest::newRow("shell and markup characters") << QStringLiteral("\"q\" 'a' & <b> $HOME `x` \\ | ;");
    QTest::newRow("leading dash") << QStringLiteral("--help -x");
    QTest::newRow("several lines") << QStringLiteral("first\nsecond\n\nfourth");
}

// Types each row's text into the text sink, which rewrites its file on every key release, then
// waits until the file holds exactly that text in UTF-8.
void TestE2eHarness::typingReachesQtWindow()
{
    QFETCH(QString, text);

    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const QString output = QStringLiteral("typed.txt");
    // The sink writes to the full path in the session home, while readFile is given the bare name.
    QProcess *sink = session.startProgram(E2eSession::helperPath(QStringLiteral("e2e_text_sink")),
                                          {session.homePath() + output});
    QVERIFY2(sink, qPrintable(session.errorString()));
    // Found by pid, since Qt sets _NET_WM_PID on the sink's window.
    const E2eSession::WindowId window = session.waitForWindow(WindowQuery::byPid(sink->processId()));
    QVERIFY2(window != 0, qPrintable(session.errorString()));

    QVERIFY2(session.typeText(window, text), qPrintable(session.errorString()));
    const QByteArray expected = text.toUtf8();
    // Polled, because the file changes only after the key releases have been handled.
    const bool arrived = session.waitUntil([&] { return session.readFile(output) == expected; });
    // On failure, the message shows both texts; value_or covers a file that was never written.
    QVERIFY2(arrived, qPrintable(QStringLiteral("typed \"%1\", the window holds \"%2\"")
                                     .arg(text, QString::fromUtf8(session.readFile(output).value_or("")))));
}

// Checks named keys, a select-all shortcut, and a mouse drag that selects text for replacement.
void TestE2eHarness::keysAndMouseDragReachQtWindow()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const QString output = session.homePath() + QStringLiteral("typed.txt");
    QProcess *sink = session.startProgram(E2eSession::helperPath(QStringLiteral("e2e_text_sink")), {output});
    QVERIFY2(sink, qPrintable(session.errorString()));
    const E2eSession::WindowId window = session.waitForWindow(WindowQuery::byPid(sink->processId()));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    const auto holds = [&](const QByteArray &text) {
        return session.waitUntil([&] { return session.readFile(output) == text; });
    };

    QVERIFY2(session.typeText(window, QStringLiteral("abc def")), qPrintable(session.errorString()));
    QVERIFY(holds("abc def"));
    // Space-separated key names are pressed in turn: from "abc def", BackSpace drops f, Home moves
    // to the start and Delete drops a, leaving "bc de".
    QVERIFY2(session.key(window, QStringLiteral("BackSpace Home Delete")), qPrintable(session.errorString()));
    QVERIFY(holds("bc de"));
    // Selects all, so the typing that follows replaces the whole text.
    QVERIFY2(session.key(window, QStringLiteral("ctrl+a")), qPrintable(session.errorString()));
    QVERIFY(session.typeText(window, QStringLiteral("new")));
    QVERIFY(holds("new"));

    // Drag across the whole first line, from left of its start to past its end, and replace
    // the selection by typing over it.
    const std::optional<QRect> geometry = session.windowGeometry(window);
    QVERIFY2(geometry, qPrintable(session.errorString()));
    // Adds a second line first, so the drag must leave a line below it untouched.
    QVERIFY(session.typeText(window, QStringLiteral(" text\nsecond")));
    QVERIFY(holds("new text\nsecond"));
    // 10 pixels below the window's top edge is taken to fall within the first text line.
    const int firstLineY = geometry->top() + 10;
    // Pressing 2 pixels in from the left edge starts the drag before the line's first character.
    QVERIFY2(session.mouseDown(geometry->left() + 2, firstLineY), qPrintable(session.errorString()));
    // A stop in the middle gives the drag intermediate motion before its end.
    QVERIFY(session.mouseMove(geometry->center().x(), firstLineY));
    // 20 pixels short of the right edge still lies past the end of "new text", so the whole line
    // is selected.
    QVERIFY(session.mouseMove(geometry->right() - 20, firstLineY));
    QVERIFY(session.mouseUp());
    // Typing replaces the selection, so only the first line becomes "X".
    QVERIFY(session.typeText(window, QStringLiteral("X")));
    QVERIFY(holds("X\nsecond"));
}

// Clicks the probe's tray icon with each mouse button and checks that the probe logs the matching
// activation reasons in order.
void TestE2eHarness::trayIconTakesClicks()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const QString output = QStringLiteral("activations.txt");
    QProcess *probe = session.startProgram(E2eSession::helperPath(QStringLiteral("e2e_tray_probe")),
                                           {session.homePath() + output});
    QVERIFY2(probe, qPrintable(session.errorString()));
    // The icon window is found by the probe's pid together with its class; the probe shows no
    // other window of its own.
    const E2eSession::WindowId icon =
        session.waitForWindow({probe->processId(), {}, QStringLiteral("^e2e_tray_probe$")});
    QVERIFY2(icon != 0, qPrintable(session.errorString()));
    const std::optional<QRect> geometry = session.windowGeometry(icon);
    QVERIFY2(geometry, qPrintable(session.errorString()));

    const QPoint centre = geometry->center();
    QByteArray expected;
    // X button numbers: 1 (left) gives Trigger, 2 (middle) gives MiddleClick and 3 (right) gives
    // Context.
    const QList<QPair<int, QByteArray>> clicks{{1, "Trigger"}, {2, "MiddleClick"}, {3, "Context"}};
    for (const auto &[button, reason] : clicks) {
        QVERIFY2(session.click(centre.x(), centre.y(), button), qPrintable(session.errorString()));
        // expected grows with each click, since the probe appends one line per activation.
        expected += reason + '\n';
        QVERIFY2(session.waitUntil([&] { return session.readFile(output) == expected; }),
                 qPrintable(QString::fromUtf8(session.readFile(output).value_or("(nothing)"))));
    }
}

// Runs with a QCoreApplication only; the tests drive other programs and open no windows
// themselves.
QTEST_GUILESS_MAIN(TestE2eHarness)
#include "tst_e2e_harness.moc"
