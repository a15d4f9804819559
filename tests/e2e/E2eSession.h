#pragma once

#include "tests/e2e/DesktopDriver.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/e2e/WindowQuery.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One end-to-end test session: a private X display (and, on request, a system tray), a fresh
// home folder, and the real programs started on them. Everything the session started, and
// everything those started in turn (found by an environment marker they all inherit), ends
// with the session object, even when the test fails; if the test process itself dies, the
// X server dies with it and takes every X client along.
//
//     E2eSession session;
//     QVERIFY2(session.isReady(), qPrintable(session.errorString()));
//     QProcess *note = session.startProgram(QStringLiteral("Pindra"));
//     const WindowId window = session.waitForWindow(WindowQuery::byPid(note->processId()));
//
// Driving Qt windows on a bare Xvfb (no window manager), as checked with Qt's xcb platform:
// - Keyboard: typeText() and key() first give the window the input focus with
//   `xdotool windowfocus --sync`, then type through XTEST (no `--window`). Qt then gets a real
//   FocusIn, so the window is active and its shortcuts work. `xdotool type --window` sends
//   synthetic events (XSendEvent): Qt inserts the text but no window becomes active, so
//   shortcuts stay silent; do not use it. `windowactivate` needs a window manager and fails.
// - "\n" in typeText() presses Return; xdotool alone would send Linefeed, which Qt ignores.
// - Characters outside the US keyboard map (ü, €, 日, emoji) get spare keys of their own before
//   typeText() types them. xdotool's own way, a key bound for one press, loses or doubles
//   characters in Qt at random. Keep to typeText() rather than calling xdotool type directly.
// - Windows are where Qt puts them (no window manager places them); coordinates are on the
//   root window, as windowGeometry() returns them, so click at geometry.center().
// - Two clicks of the same button within the double-click interval are a double click to Qt,
//   unless the pointer moved more than the double-click distance between them; doubleClick()
//   makes one, a click a few pixels beside the last one never does.
// - Tray icons (QSystemTrayIcon; Qt uses the XEmbed tray, as the session has no D-Bus) are
//   child windows of the tray with their program's WM_CLASS: find one with
//   WindowQuery{pid, {}, "^Lumora$"} and click its centre; buttons 1, 2 and 3 reach the
//   program as Trigger, MiddleClick and Context.
// - Window-manager services (moving and resizing through _NET_WM_MOVERESIZE, activation) are
//   absent unless a test starts a window manager itself.
class E2eSession
{
public:
    using WindowId = e2e::WindowId;
    using WindowQuery = e2e::WindowQuery;

    struct Options
    {
        bool withTray = false;
        QSize screenSize{1280, 1024};
        int startTimeoutMs = 15000;
    };

    // Sets up the folders and the display; check isReady() before going on.
    E2eSession();
    explicit E2eSession(const Options &options);
    E2eSession(const E2eSession &) = delete;
    E2eSession &operator=(const E2eSession &) = delete;
    ~E2eSession();

    bool isReady() const { return ready_; }
    // What went wrong last: setting up, starting a program, a time-out, a failed tool.
    QString errorString() const { return error_; }

    // Folders of the session; each ends with "/".
    QString homePath() const;
    QString configPath() const; // ~/.config/Velmoth/Pindra/
    QString notesPath() const;  // ~/Documents/Pindra/
    QString displayName() const { return display_.displayName(); }
    // The environment programs get.
    QProcessEnvironment environment() const { return environment_; }
    // "PINDRA_E2E_SESSION=<random>": every process of the session inherits it.
    QByteArray markerEntry() const;
    static constexpr const char *MarkerName = "PINDRA_E2E_SESSION";
    // For the programs started from now on, e.g. SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE.
    void setEnvironmentVariable(const QString &name, const QString &value);
    void unsetEnvironmentVariable(const QString &name);

    // Starts `program`: a bare name is one of the project's programs ("Pindra", "Lumora"),
    // a path is taken as it is (test helpers: helperPath()). Its output goes to the test's.
    // Returns null when it could not start. The session owns the process.
    QProcess *startProgram(const QString &program, const QStringList &arguments = {});
    // Starts `program` and waits for its first mapped window; window is 0 when either failed.
    struct StartedProgram
    {
        QProcess *process = nullptr;
        WindowId window = 0;
    };
    StartedProgram startProgramWithWindow(const QString &program, const QStringList &arguments = {});
    static QString programPath(const QString &name);
    static QString helperPath(const QString &name);

    // Running processes of this session whose executable is called `programName`, whoever
    // started them (for example notes started by the tray host).
    QList<qint64> pidsOf(const QString &programName) const;
    // Ends the display (and its tray) as a desktop session's end does: the programs on it lose
    // their X connection. Programs and folders stay.
    void stopDisplay();
    // A new display (and, on request, a tray) for the same home and runtime folders, as the
    // user's next desktop session; programs started from now on use it.
    bool startNewDisplay(const Options &options);
    // Starts the system tray now, for a session made without one: a panel that comes up late.
    bool startTray(int timeoutMs = DefaultTimeoutMs);
    // Ends the system tray, as a panel that restarts does; startTray() brings one up again.
    void stopTray() { display_.stopTray(); }
    // Ends every program of the session (not the display or tray): SIGTERM, a short grace,
    // then SIGKILL, repeated while new ones turn up. Returns whether all ended on SIGTERM.
    bool stopPrograms();

    // The first mapped window matching `query` within `timeoutMs`, or 0.
    WindowId waitForWindow(const WindowQuery &query, int timeoutMs = DefaultTimeoutMs);
    // Waits until no mapped window matches `query`.
    bool waitForNoWindow(const WindowQuery &query, int timeoutMs = DefaultTimeoutMs);
    // Every mapped window matching `query` now.
    QList<WindowId> windows(const WindowQuery &query) { return desktop_.findWindows(query); }
    std::optional<QRect> windowGeometry(WindowId window);
    std::optional<QString> windowProperty(WindowId window, const QString &atom);

    bool click(int x, int y, int button = 1);
    bool doubleClick(int x, int y, int button = 1);
    bool mouseDown(int x, int y, int button = 1);
    bool mouseMove(int x, int y);
    bool mouseUp(int button = 1);
    // Focuses `window`, then types `text` (any Unicode; "\n" presses Return).
    bool typeText(WindowId window, const QString &text);
    // Focuses `window`, then presses xdotool key names separated by spaces ("ctrl+a BackSpace").
    bool key(WindowId window, const QString &keys);

    // Polls `condition` every 20 ms, handling Qt events, until it holds or time is up.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = DefaultTimeoutMs);
    // A file's bytes; a relative path is taken from the home folder. Nothing when unreadable.
    std::optional<QByteArray> readFile(const QString &path) const;

    static constexpr int DefaultTimeoutMs = 10000;

private:
    bool setUp(const Options &options);
    bool startDisplay(const Options &options);
    bool prepareFolders();
    void prepareEnvironment();
    bool noteDesktopResult(bool succeeded);
    template <typename T> std::optional<T> noteDesktopResult(std::optional<T> result);

    QTemporaryDir sandbox_;
    QByteArray markerValue_;
    QProcessEnvironment environment_;
    e2e::VirtualDisplay display_;
    e2e::DesktopDriver desktop_{QProcessEnvironment()};
    std::vector<std::unique_ptr<QProcess>> programs_;
    bool ready_ = false;
    QString error_;
};
