// The tray host with the real note program on a private X display with a system tray.
//
// Finding the tray icon: Qt embeds the icon (XEmbed) as a child window of the tray's window
// and puts the host's _NET_WM_PID on it, as on every window it makes. Of the host's mapped
// windows it is the only one without a title (the splash, the settings window and the notes
// list all have captions; the menu is not open then): `xdotool search --all --onlyvisible
// --pid <host> --name '^$'`. Its geometry is reported on the root window, so a click at its
// centre reaches the icon.
#include "common/settings/IniFile.h"
#include "tests/components/LoopbackHttpServer.h"
#include "tests/e2e/E2eSession.h"
#include "tests/e2e/ProcessTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <csignal>

using namespace pindra;

using WindowId = E2eSession::WindowId;
using WindowQuery = E2eSession::WindowQuery;

namespace {

const QString HostCaption = QStringLiteral("^Pindra Tray Application$");
const QString NoteCaption = QStringLiteral("^FormNote$");
const QString Note = QStringLiteral("Pindra");
const QString VersionPath = QStringLiteral("/Pindra/verdescription.txt");

// Right-hand offset and top of the note's trash button centre (the button sits at the top right).
constexpr int TrashFromRight = 13;
constexpr int TrashFromTop = 12;

int noteCount(const E2eSession &session)
{
    return IniFile(session.configPath() + QStringLiteral("Lumora.ini"))
        .ReadInteger("NoteCount", "Current", -1);
}

} // namespace

class TestE2eTray : public QObject
{
    Q_OBJECT

private slots:
    void startWritesCounterAndHidesSplash();
    void leftClicksStartStaggeredNotesAndTrashCounts();
    void doubleClickStartsOneNote();
    void exitEndsHostAndLeavesNotesOpen();
    void secondHostHandsNewNoteToRunningOne();
    void killedHostDoesNotHoldOffNextHost();
    void terminationSignalEndsHostInOrder();
    void noteWithoutHostIsNotCounted();
    void bothProgramsRunOnXInWaylandSession();
    void terminationSignalClosesSettingsErrorBox_data();
    void terminationSignalClosesSettingsErrorBox();
    void missingNotificationAreaIsToldOnce();
    void notificationAreaTurningUpClosesTheNotice();
    void iconComesBackWhenTrayRestarts();
    void iconRegistersWithStatusNotifierWatcherAgain();
    void hangUpUnderNohupLeavesHostRunning();
    void newerVersionIsOfferedAfterSplash();
    void unansweredUpdateCheckLeavesIconWorking();

private:
    // Starts the host and waits until its splash has gone; answers the host, or null.
    QProcess *startHost(E2eSession &session);
    // The same, and finds its tray icon; icon is null when either failed.
    struct HostWithIcon
    {
        QProcess *host = nullptr;
        QPoint icon;
    };
    HostWithIcon startHostWithIcon(E2eSession &session);
    WindowId trayIcon(E2eSession &session, qint64 hostPid);
    QPoint trayIconCentre(E2eSession &session, qint64 hostPid);
    // Clicks the icon and waits until `expected` notes run, each with its window mapped.
    bool clickForNote(E2eSession &session, const QPoint &icon, int expected);
    QList<WindowId> noteWindows(E2eSession &session);
    // Picks "Exit" from the icon's menu.
    bool chooseExit(E2eSession &session, const QPoint &icon, qint64 hostPid);

    // Whether the last click of clickForNote hit the icon beside its centre.
    bool m_clickedBesideCentre = false;
};

QProcess *TestE2eTray::startHost(E2eSession &session)
{
    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    if (!host)
        return nullptr;
    const WindowQuery splash{host->processId(), HostCaption, {}};
    if (!session.waitForWindow(splash) || !session.waitForNoWindow(splash))
        return nullptr;
    return host;
}

TestE2eTray::HostWithIcon TestE2eTray::startHostWithIcon(E2eSession &session)
{
    QProcess *host = startHost(session);
    if (!host)
        return {};
    return {host, trayIconCentre(session, host->processId())};
}

WindowId TestE2eTray::trayIcon(E2eSession &session, qint64 hostPid)
{
    return session.waitForWindow({hostPid, QStringLiteral("^$"), {}});
}

QPoint TestE2eTray::trayIconCentre(E2eSession &session, qint64 hostPid)
{
    const WindowId icon = trayIcon(session, hostPid);
    if (!icon)
        return {};
    const std::optional<QRect> geometry = session.windowGeometry(icon);
    return geometry ? geometry->center() : QPoint();
}

bool TestE2eTray::clickForNote(E2eSession &session, const QPoint &icon, int expected)
{
    // A note can be up before Qt's double-click interval has passed, and a second click that
    // soon would be a double click, which starts nothing. Qt takes no two presses as a double
    // click when the pointer moved more than the double-click distance between them, so the
    // clicks take turns at the icon's centre and a few pixels beside it, whatever the time.
    const int beside = QGuiApplication::styleHints()->mouseDoubleClickDistance() + 1;
    m_clickedBesideCentre = !m_clickedBesideCentre;
    const QPoint target = m_clickedBesideCentre ? icon + QPoint(beside, 0) : icon;
    if (!session.click(target.x(), target.y(), 1))
        return false;
    return E2eSession::waitUntil(
        [&] { return session.pidsOf(Note).size() == expected && noteWindows(session).size() == expected; });
}

bool TestE2eTray::chooseExit(E2eSession &session, const QPoint &icon, qint64 hostPid)
{
    // The menu opens at the pointer as a window of its own; Up from no selection picks its
    // last item, "Exit".
    const WindowId iconWindow = trayIcon(session, hostPid);
    if (!session.click(icon.x(), icon.y(), 3))
        return false;
    WindowId menu = 0;
    const bool opened = E2eSession::waitUntil([&] {
        const QList<WindowId> windows = session.windows(WindowQuery::byPid(hostPid));
        const auto other = std::find_if(windows.begin(), windows.end(),
                                        [&](WindowId window) { return window != iconWindow; });
        menu = other == windows.end() ? 0 : *other;
        return menu != 0;
    });
    return opened && session.key(menu, QStringLiteral("Up Return"));
}

QList<WindowId> TestE2eTray::noteWindows(E2eSession &session)
{
    return session.windows(WindowQuery::byName(NoteCaption));
}

void TestE2eTray::startWritesCounterAndHidesSplash()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));

    QElapsedTimer sinceStart;
    sinceStart.start();
    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY2(host, qPrintable(session.errorString()));
    const WindowQuery splash{host->processId(), HostCaption, {}};
    const WindowId splashWindow = session.waitForWindow(splash);
    QVERIFY2(splashWindow, qPrintable(session.errorString()));
    const std::optional<QRect> geometry = session.windowGeometry(splashWindow);
    QVERIFY(geometry);
    QCOMPARE(geometry->size(), QSize(400, 150));
    const QPoint offCentre = geometry->center() - QPoint(1280 / 2, 1024 / 2);
    QVERIFY2(offCentre.manhattanLength() <= 2, "the splash is not centred on the screen");

    const std::optional<QByteArray> ini =
        session.readFile(session.configPath() + QStringLiteral("Lumora.ini"));
    QVERIFY2(ini, "the host wrote no Lumora.ini");
    QCOMPARE(ini->trimmed().replace("\r", ""), QByteArray("[NoteCount]\nCurrent=0"));

    QVERIFY2(session.waitForNoWindow(splash), qPrintable(session.errorString()));
    // The splash stays for its three seconds at least; how much later it goes is the machine's
    // speed, and waitForNoWindow already gives up on one that never goes.
    const qint64 shownMs = sinceStart.elapsed();
    QVERIFY2(shownMs >= 2800, qPrintable(QStringLiteral("splash hid after %1 ms").arg(shownMs)));
    const WindowId icon = trayIcon(session, host->processId());
    QVERIFY2(icon, qPrintable(session.errorString()));
    const std::optional<QRect> iconGeometry = session.windowGeometry(icon);
    QVERIFY(iconGeometry && iconGeometry->width() <= 64 && iconGeometry->height() <= 64);
    // A first run welcomes the user with the settings window.
    QVERIFY2(session.waitForWindow({host->processId(), QStringLiteral("^Pindra Settings$"), {}}),
             qPrintable(session.errorString()));
    QCOMPARE(host->state(), QProcess::Running);
}

void TestE2eTray::leftClicksStartStaggeredNotesAndTrashCounts()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));

    for (int expected = 1; expected <= 3; ++expected)
        QVERIFY2(
            clickForNote(session, icon, expected),
            qPrintable(QStringLiteral("note %1 did not start: %2").arg(expected).arg(session.errorString())));
    QTRY_COMPARE(noteCount(session), 3);

    QList<QRect> notes;
    for (WindowId window : noteWindows(session))
        notes.append(session.windowGeometry(window).value_or(QRect()));
    std::sort(notes.begin(), notes.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.at(1).topLeft(), notes.at(0).topLeft() + QPoint(0, 48));
    QCOMPARE(notes.at(2).topLeft(), notes.at(0).topLeft() + QPoint(0, 96));

    // Trash the lowest note with its own button; it fades out, ends and is counted off.
    const QRect last = notes.at(2);
    QVERIFY2(session.click(last.right() - TrashFromRight, last.top() + TrashFromTop, 1),
             qPrintable(session.errorString()));
    QVERIFY(E2eSession::waitUntil([&] { return session.pidsOf(Note).size() == 2; }));
    QTRY_COMPARE(noteCount(session), 2);
    QCOMPARE(host->state(), QProcess::Running);
}

void TestE2eTray::doubleClickStartsOneNote()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));

    // Its first press is a click, which starts a note; the second, a double click, starts none.
    QVERIFY2(session.doubleClick(icon.x(), icon.y(), 1), qPrintable(session.errorString()));
    m_clickedBesideCentre = false; // the next click goes beside the centre
    QVERIFY(E2eSession::waitUntil([&] { return noteWindows(session).size() == 1; }));
    // A later click starts the next note. The host handles the pointer's events in order, so by
    // the time that note runs, any note the double click started runs too: two notes, not three.
    const bool twoNotes = clickForNote(session, icon, 2);
    QVERIFY2(twoNotes, qPrintable(QStringLiteral("%1 notes run after the double click and a click")
                                      .arg(session.pidsOf(Note).size())));
    QTRY_COMPARE(noteCount(session), 2);
}

void TestE2eTray::exitEndsHostAndLeavesNotesOpen()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    QVERIFY(clickForNote(session, icon, 1));
    QVERIFY(clickForNote(session, icon, 2));
    const QList<qint64> notes = session.pidsOf(Note);

    QVERIFY(chooseExit(session, icon, hostPid));
    QVERIFY2(host->waitForFinished(10000), "the host did not end on Exit");
    QCOMPARE(host->exitStatus(), QProcess::NormalExit);
    QCOMPARE(host->exitCode(), 0);
    QVERIFY(session.waitForNoWindow(WindowQuery::byPid(hostPid)));
    QCOMPARE(session.pidsOf(Note), notes);
    QCOMPARE(noteWindows(session).size(), 2);
}

void TestE2eTray::secondHostHandsNewNoteToRunningOne()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));
    QVERIFY(clickForNote(session, icon, 1));
    QTRY_COMPARE(noteCount(session), 1);

    // A second start asks the running host for a note, as a left click does, and leaves at once,
    // without resetting the counter: the new note counts as the second and stands below the first.
    QProcess *second = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY2(second, qPrintable(session.errorString()));
    QVERIFY2(second->waitForFinished(5000), "the second host did not leave");
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(E2eSession::waitUntil(
                 [&] { return session.pidsOf(Note).size() == 2 && noteWindows(session).size() == 2; }),
             "the running host started no note for the second start");
    QTRY_COMPARE(noteCount(session), 2);
    QCOMPARE(session.pidsOf(QStringLiteral("Lumora")), QList<qint64>{host->processId()});
    QCOMPARE(session.windows({host->processId(), QStringLiteral("^$"), {}}).size(), 1); // one icon

    QList<int> tops;
    for (WindowId window : noteWindows(session))
        tops.append(session.windowGeometry(window).value_or(QRect()).top());
    std::sort(tops.begin(), tops.end());
    QCOMPARE(tops.at(1), tops.at(0) + 48);
}

void TestE2eTray::killedHostDoesNotHoldOffNextHost()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *first = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY2(first, qPrintable(session.errorString()));
    QVERIFY2(trayIcon(session, first->processId()), qPrintable(session.errorString()));
    // Killed, the host leaves its window's socket behind; nobody listens on it any more.
    QCOMPARE(::kill(static_cast<pid_t>(first->processId()), SIGKILL), 0);
    QVERIFY(first->waitForFinished(5000));

    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), "the next start did not become the host");
    QCOMPARE(host->state(), QProcess::Running);
    QVERIFY2(clickForNote(session, icon, 1), qPrintable(session.errorString()));
}

void TestE2eTray::terminationSignalEndsHostInOrder()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *host = startHost(session);
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    QVERIFY(trayIcon(session, hostPid));

    // As at the end of the desktop session: the host ends the ordinary way, icon removed.
    host->terminate();
    QVERIFY2(host->waitForFinished(10000), "the host did not end on SIGTERM");
    QCOMPARE(host->exitStatus(), QProcess::NormalExit);
    QCOMPARE(host->exitCode(), 0);
    QVERIFY(session.waitForNoWindow(WindowQuery::byPid(hostPid)));
}

void TestE2eTray::noteWithoutHostIsNotCounted()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *note = session.startProgram(Note);
    QVERIFY2(note, qPrintable(session.errorString()));
    const WindowId window = session.waitForWindow({note->processId(), NoteCaption, {}});
    QVERIFY2(window, qPrintable(session.errorString()));
    const std::optional<QRect> geometry = session.windowGeometry(window);
    QVERIFY(geometry);

    QVERIFY(session.click(geometry->right() - TrashFromRight, geometry->top() + TrashFromTop, 1));
    QVERIFY2(note->waitForFinished(10000), "the note did not end when trashed");
    QCOMPARE(note->exitStatus(), QProcess::NormalExit);
    QCOMPARE(note->exitCode(), 0);
    QCOMPARE(noteCount(session), -1);
}

void TestE2eTray::bothProgramsRunOnXInWaylandSession()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    // A Wayland session that offers an X display too, and no platform chosen by the user: Qt
    // alone would try Wayland first. Both programs must come up on the X display with the
    // platform list they choose for themselves (which tst_qt_platform_choice checks in detail).
    session.unsetEnvironmentVariable(QStringLiteral("QT_QPA_PLATFORM"));
    session.setEnvironmentVariable(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.setEnvironmentVariable(QStringLiteral("WAYLAND_DISPLAY"),
                                   QStringLiteral("wayland-pindra-absent"));

    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY2(host, qPrintable(session.errorString()));
    QVERIFY2(session.waitForWindow({host->processId(), HostCaption, {}}), qPrintable(session.errorString()));
    QVERIFY2(trayIcon(session, host->processId()), qPrintable(session.errorString()));

    const E2eSession::StartedProgram note = session.startProgramWithWindow(Note);
    QVERIFY2(note.window, qPrintable(session.errorString()));
    QCOMPARE(host->state(), QProcess::Running);
}

namespace {

// The host's message boxes carry its title, as its splash does; the splash is 400 x 150.
QList<WindowId> hostBoxes(E2eSession &session, qint64 hostPid)
{
    QList<WindowId> boxes = session.windows({hostPid, HostCaption, {}});
    boxes.removeIf([&](WindowId window) {
        return session.windowGeometry(window).value_or(QRect()).size() == QSize(400, 150);
    });
    return boxes;
}

// A directory in the settings file's place refuses every write, whoever runs the test.
bool makeSettingsUnwritable(const E2eSession &session)
{
    const QString path = session.configPath() + QStringLiteral("Lumora.ini");
    QFile::remove(path);
    return QDir().mkpath(path);
}

// SIGTERM ends the host the ordinary way (exit code 0, every window and the icon gone) within a
// few seconds.
void verifyTerminationEndsHost(E2eSession &session, QProcess *host)
{
    const qint64 hostPid = host->processId();
    host->terminate();
    QVERIFY2(host->waitForFinished(5000), "the host did not end on SIGTERM");
    QCOMPARE(host->exitStatus(), QProcess::NormalExit);
    QCOMPARE(host->exitCode(), 0);
    QVERIFY(session.waitForNoWindow(WindowQuery::byPid(hostPid)));
}

} // namespace

void TestE2eTray::terminationSignalClosesSettingsErrorBox_data()
{
    QTest::addColumn<bool>("unwritableFromStart");
    QTest::newRow("box over the notes' count messages") << false;
    QTest::newRow("box while the host starts") << true;
}

void TestE2eTray::terminationSignalClosesSettingsErrorBox()
{
    QFETCH(bool, unwritableFromStart);
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QVERIFY(QDir().mkpath(session.configPath()));
    QProcess *host = nullptr;
    if (unwritableFromStart) {
        QVERIFY(makeSettingsUnwritable(session));
        host = session.startProgram(QStringLiteral("Lumora"));
        QVERIFY2(host, qPrintable(session.errorString()));
    } else {
        // Not a first run, so that no settings window opens after the splash.
        IniFile(session.configPath() + QStringLiteral("Lumora.ini")).WriteInteger("NoteCount", "Current", 0);
        host = startHost(session);
        QVERIFY2(host, qPrintable(session.errorString()));
        QVERIFY(trayIcon(session, host->processId()));
        QVERIFY(makeSettingsUnwritable(session));
        // Each note counts itself in and meets the refused write.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(session.startProgram(Note), qPrintable(session.errorString()));
        QVERIFY(E2eSession::waitUntil([&] { return noteWindows(session).size() == 3; }));
    }
    const qint64 hostPid = host->processId();
    QVERIFY2(E2eSession::waitUntil([&] { return !hostBoxes(session, hostPid).isEmpty(); }),
             "no box told of the refused write");
    QCOMPARE(hostBoxes(session, hostPid).size(), 1);

    verifyTerminationEndsHost(session, host);
}

void TestE2eTray::missingNotificationAreaIsToldOnce()
{
    E2eSession session; // no system tray
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *host = startHost(session);
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();

    // The check comes about ten seconds after start.
    QVERIFY2(E2eSession::waitUntil([&] { return !hostBoxes(session, hostPid).isEmpty(); }, 20000),
             "no box told of the missing notification area");
    QCOMPARE(hostBoxes(session, hostPid).size(), 1);
    QCOMPARE(host->state(), QProcess::Running);

    verifyTerminationEndsHost(session, host);
}

void TestE2eTray::notificationAreaTurningUpClosesTheNotice()
{
    E2eSession session; // the panel comes later
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *host = startHost(session);
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    QVERIFY2(E2eSession::waitUntil([&] { return !hostBoxes(session, hostPid).isEmpty(); }, 20000),
             "no box told of the missing notification area");

    QVERIFY2(session.startTray(), qPrintable(session.errorString()));
    // The box goes by itself, and the icon that turned up answers at once.
    QVERIFY2(E2eSession::waitUntil([&] { return hostBoxes(session, hostPid).isEmpty(); }),
             "the box stayed after the notification area turned up");
    const QPoint icon = trayIconCentre(session, hostPid);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));
    QVERIFY2(clickForNote(session, icon, 1), "the icon did not start a note");

    verifyTerminationEndsHost(session, host);
}

void TestE2eTray::iconComesBackWhenTrayRestarts()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));
    QVERIFY(clickForNote(session, icon, 1));

    // The panel ends and comes back, as when it crashes or the desktop restarts it: the host
    // docks its icon in the new tray, and a left click there starts a note again.
    const WindowQuery iconQuery{host->processId(), QStringLiteral("^$"), {}};
    session.stopTray();
    // Gone with the tray that held it, not left standing on the bare screen.
    QVERIFY2(session.waitForNoWindow(iconQuery), "the icon stayed without a tray");
    QVERIFY2(session.startTray(), qPrintable(session.errorString()));
    WindowId docked = 0;
    QVERIFY2(E2eSession::waitUntil([&] {
                 const QList<WindowId> icons = session.windows(iconQuery);
                 docked = icons.size() == 1 ? icons.first() : 0;
                 return docked != 0;
             }),
             "the icon did not come back");
    const std::optional<QRect> geometry = session.windowGeometry(docked);
    QVERIFY(geometry);
    QVERIFY2(clickForNote(session, geometry->center(), 2), "a left click on the icon started no note");
    QCOMPARE(host->state(), QProcess::Running);
}

void TestE2eTray::iconRegistersWithStatusNotifierWatcherAgain()
{
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (busDaemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    // No XEmbed tray: a private session bus with a StatusNotifier watcher on it instead.
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    const QString socket = session.homePath() + QStringLiteral("bus");
    QVERIFY(session.startProgram(busDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                             QStringLiteral("--address=unix:path=") + socket}));
    QVERIFY2(E2eSession::waitUntil([&] { return QFileInfo::exists(socket); }),
             "the session bus did not come up");
    session.setEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                   QStringLiteral("unix:path=") + socket);

    const QString watcher = E2eSession::helperPath(QStringLiteral("e2e_status_notifier_watcher"));
    const auto registrations = [&](const QString &log) {
        const QByteArray lines = session.readFile(log).value_or(QByteArray());
        return lines.count("registered ");
    };
    const QString firstLog = session.homePath() + QStringLiteral("watcher1.log");
    QProcess *first = session.startProgram(watcher, {firstLog});
    QVERIFY(first);
    QVERIFY2(E2eSession::waitUntil(
                 [&] { return session.readFile(firstLog).value_or(QByteArray()).startsWith("ready"); }),
             "the watcher did not come up");

    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY(host);
    QVERIFY2(E2eSession::waitUntil([&] { return registrations(firstLog) == 1; }),
             "the icon did not register");

    // The watcher goes and comes back, as when the panel that runs it restarts.
    first->terminate();
    QVERIFY(first->waitForFinished(5000));
    const QString secondLog = session.homePath() + QStringLiteral("watcher2.log");
    QVERIFY(session.startProgram(watcher, {secondLog}));
    QVERIFY2(E2eSession::waitUntil([&] { return registrations(secondLog) == 1; }),
             "the icon did not register with the new watcher");
    QCOMPARE(host->state(), QProcess::Running);
}

void TestE2eTray::hangUpUnderNohupLeavesHostRunning()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    // nohup starts the host in its own place, so the process is the host.
    QProcess *host = session.startProgram(QStringLiteral("/usr/bin/nohup"),
                                          {E2eSession::programPath(QStringLiteral("Lumora"))});
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    QVERIFY2(trayIcon(session, hostPid), qPrintable(session.errorString()));
    QTRY_COMPARE(noteCount(session), 0);

    QCOMPARE(::kill(static_cast<pid_t>(hostPid), SIGHUP), 0);
    // A host still running after the hang-up counts the next note in.
    QVERIFY2(session.startProgram(Note), qPrintable(session.errorString()));
    QVERIFY2(E2eSession::waitUntil([&] { return noteCount(session) == 1; }),
             "the host did not count the note");
    QCOMPARE(host->state(), QProcess::Running);

    verifyTerminationEndsHost(session, host);
}

void TestE2eTray::newerVersionIsOfferedAfterSplash()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    server.respond(VersionPath, {LoopbackHttpServer::text("99.0.0.0\r\n")});
    session.setEnvironmentVariable(QStringLiteral("PINDRA_URL_VERSION_FILE"), server.url(VersionPath));
    // No first-run settings window in the way.
    QVERIFY(QDir().mkpath(session.configPath()));
    IniFile(session.configPath() + QStringLiteral("Lumora.ini")).WriteInteger("NoteCount", "Current", 0);

    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    // The silent check, then the dialog's own two requests, then its box: after the splash.
    QVERIFY2(E2eSession::waitUntil([&] { return !hostBoxes(session, hostPid).isEmpty(); }, 20000),
             "no box offered the newer version");
    QCOMPARE(server.requests(VersionPath), 3);
    QVERIFY(session.windows({hostPid, HostCaption, {}}).size() == 1); // the splash is gone
    QCOMPARE(hostBoxes(session, hostPid).size(), 1);

    verifyTerminationEndsHost(session, host);
}

void TestE2eTray::unansweredUpdateCheckLeavesIconWorking()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    LoopbackHttpServer server;
    QVERIFY(server.isListening());
    server.respond(VersionPath, {LoopbackHttpServer::silence()});
    session.setEnvironmentVariable(QStringLiteral("PINDRA_URL_VERSION_FILE"), server.url(VersionPath));

    const auto [host, icon] = startHostWithIcon(session);
    QVERIFY2(!icon.isNull(), qPrintable(session.errorString()));
    QVERIFY(E2eSession::waitUntil([&] { return server.requests(VersionPath) == 1; }));
    // The request waits for an answer that never comes; the icon answers a click all the same.
    QVERIFY2(clickForNote(session, icon, 1), "no note started while the update check waited");

    // "Exit" while the request still runs ends the host at once and in order.
    const qint64 hostPid = host->processId();
    QVERIFY(chooseExit(session, icon, hostPid));
    QVERIFY2(host->waitForFinished(5000), "the host did not end on Exit during the update check");
    QCOMPARE(host->exitStatus(), QProcess::NormalExit);
    QCOMPARE(host->exitCode(), 0);
    QCOMPARE(server.requests(VersionPath), 1);
}

QTEST_MAIN(TestE2eTray)
#include "tst_e2e_tray.moc"
