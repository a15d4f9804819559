/*
 * Sets up an isolated desktop session for end-to-end tests: a temporary sandbox holding its own
 * home, config, data, cache and runtime folders, an environment stripped of the runner's desktop,
 * and an X display (optionally with a tray) run by display_. Programs start with that environment
 * and are tied to the test's life by killWithParent. Each carries a random marker entry in its
 * environment, which is how pidsOf and stopPrograms find them again, even ones started by other
 * programs, while the display's own infrastructure pids are spared. Desktop actions go through a
 * DesktopDriver bound to the display, and each failure's reason is copied into error_. The
 * constructor's setUp decides ready_, and startProgram refuses to run anything while it is false.
 */
#include "tests/e2e/E2eSession.h"

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/Polling.h"
#include "tests/e2e/ProcessTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Used twice: as the grace period of each terminate round, and as the wait for each direct child
// when reaping.
constexpr int StopGraceMs = 2000;
// A program may start another while it is being stopped (the tray host starting a note);
// sweep again until a round finds nothing.
constexpr int MaxStopRounds = 5;

// Sixty-four random bits in hex, a dash, then this test's pid; with pid 4242 that gives something
// like "<hex>-4242". It marks every process of this session and no process started by another
// session.
QByteArray randomMarker()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    return QByteArray::number(value, 16) + '-' + QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

// Delegates so both constructors run the same setUp.
E2eSession::E2eSession() : E2eSession(Options{}) {}

// QTemporaryDir replaces the XXXXXX with a unique suffix. The constructor never fails outright;
// callers check ready_ and errorString instead.
E2eSession::E2eSession(const Options &options)
    : sandbox_(QDir::tempPath() + QStringLiteral("/pindra-e2e-XXXXXX"))
{
    ready_ = setUp(options);
}

// Programs are stopped while their display still runs, and the QProcess objects are destroyed
// before the display goes, so no program loses its X server while still running.
E2eSession::~E2eSession()
{
    stopPrograms();
    programs_.clear();
    display_.stop();
}

// Order matters: the marker must exist before prepareEnvironment stores it, and the display must
// start last because it is given the finished environment.
bool E2eSession::setUp(const Options &options)
{
    if (!sandbox_.isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + sandbox_.errorString();
        return false;
    }
    markerValue_ = randomMarker();
    if (!prepareFolders())
        return false;
    prepareEnvironment();
    return startDisplay(options);
}

bool E2eSession::startDisplay(const Options &options)
{
    // A DISPLAY left over from an earlier display, such as one stopped by startNewDisplay, must
    // not reach the new server's start. The new display's name is inserted only after it is
    // running.
    environment_.remove(QStringLiteral("DISPLAY"));
    if (!display_.start(options.screenSize, environment_, sandbox_.path(), options.startTimeoutMs)) {
        error_ = display_.errorString();
        return false;
    }
    environment_.insert(QStringLiteral("DISPLAY"), display_.displayName());
    // The driver keeps its own copy of the environment, so it is rebuilt here; otherwise it would
    // keep addressing the previous display.
    desktop_ = e2e::DesktopDriver(environment_);
    if (options.withTray && !display_.startTray(environment_, sandbox_.path(), options.startTimeoutMs)) {
        error_ = display_.errorString();
        return false;
    }
    return true;
}

void E2eSession::stopDisplay()
{
    display_.stop();
}

// Also resets ready_, so a failed restart stops startProgram from starting anything until a later
// restart succeeds.
bool E2eSession::startNewDisplay(const Options &options)
{
    display_.stop();
    ready_ = startDisplay(options);
    return ready_;
}

bool E2eSession::startTray(int timeoutMs)
{
    if (!display_.startTray(environment_, sandbox_.path(), timeoutMs)) {
        error_ = display_.errorString();
        return false;
    }
    return true;
}

bool E2eSession::prepareFolders()
{
    // mkpath also creates the intermediate "home" folder, so the listed folders are enough.
    const QString root = sandbox_.path();
    const QStringList folders{QStringLiteral("home/Documents"), QStringLiteral("home/.config"),
                              QStringLiteral("home/.local/share"), QStringLiteral("home/.cache"),
                              QStringLiteral("runtime")};
    for (const QString &folder : folders) {
        if (!QDir(root).mkpath(folder)) {
            error_ = QStringLiteral("cannot create %1/%2").arg(root, folder);
            return false;
        }
    }
    // Programs keep their message sockets here and insist that nobody else can get in.
    if (!QFile::setPermissions(root + QStringLiteral("/runtime"),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        // Restricts the folder to read, write and search by the owner only.
        error_ = QStringLiteral("cannot restrict %1/runtime").arg(root);
        return false;
    }
    return true;
}

void E2eSession::prepareEnvironment()
{
    const QString home = sandbox_.path() + QStringLiteral("/home");
    // Starts from the runner's own environment so that paths and tools stay available, then
    // removes everything that would connect to the surrounding desktop.
    environment_ = QProcessEnvironment::systemEnvironment();
    // Whatever the desktop around the test runner is, the programs must not reach it.
    const QStringList foreign{QStringLiteral("WAYLAND_DISPLAY"),
                              QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                              QStringLiteral("SESSION_MANAGER"),
                              QStringLiteral("XAUTHORITY"),
                              QStringLiteral("XDG_CURRENT_DESKTOP"),
                              QStringLiteral("XDG_SESSION_TYPE"),
                              QStringLiteral("DESKTOP_SESSION"),
                              QStringLiteral("QT_QPA_PLATFORMTHEME"),
                              QStringLiteral("DISPLAY")};
    for (const QString &name : foreign)
        environment_.remove(name);
    environment_.insert(QStringLiteral("HOME"), home);
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment_.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), sandbox_.path() + QStringLiteral("/runtime"));
    // Forces Qt's X11 backend, so programs open their windows on the session's X display.
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // The tray host's update check never leaves the machine: off, unless a test points it at a
    // loopback server of its own; and loopback is never sent through a proxy.
    environment_.insert(QStringLiteral("PINDRA_URL_VERSION_FILE"), QString());
    // Both update addresses are set but empty, which is the "off" the comment above refers to;
    // setEnvironmentVariable can point them elsewhere.
    environment_.insert(QStringLiteral("PINDRA_URL_DOWNLOAD"), QString());
    const QString loopback = QStringLiteral("127.0.0.1,localhost,::1");
    // Both spellings are set, because different tools read different ones.
    environment_.insert(QStringLiteral("NO_PROXY"), loopback);
    environment_.insert(QStringLiteral("no_proxy"), loopback);
    environment_.insert(QLatin1String(MarkerName), QString::fromLatin1(markerValue_));
}

QByteArray E2eSession::markerEntry() const
{
    // The "NAME=value" form, as it appears in a process's environment block;
    // pidsWithEnvironmentEntry matches against it.
    return QByteArray(MarkerName) + '=' + markerValue_;
}

QString E2eSession::homePath() const
{
    return sandbox_.path() + QStringLiteral("/home/");
}

QString E2eSession::configPath() const
{
    return homePath() + QStringLiteral(".config/Velmoth/Pindra/");
}

QString E2eSession::notesPath() const
{
    return homePath() + QStringLiteral("Documents/Pindra/");
}

// Changes reach only programs started afterwards, since startProgram copies environment_ into each
// QProcess when it starts it.
void E2eSession::setEnvironmentVariable(const QString &name, const QString &value)
{
    // The marker is what finds the session's processes again; it stays.
    if (name != QLatin1String(MarkerName))
        environment_.insert(name, value);
}

void E2eSession::unsetEnvironmentVariable(const QString &name)
{
    if (name != QLatin1String(MarkerName))
        environment_.remove(name);
}

QString E2eSession::programPath(const QString &name)
{
    // The folder is fixed when the test is built. A name that contains a slash never comes here,
    // because startProgram treats it as a path.
    return QStringLiteral(PINDRA_BIN_DIR "/") + name;
}

QString E2eSession::helperPath(const QString &name)
{
    return QStringLiteral(PINDRA_TEST_BIN_DIR "/") + name;
}

// Yields an empty result when the program cannot start, and a window id of 0 when no window of its
// pid appears within the default time. error_ says which happened.
E2eSession::StartedProgram E2eSession::startProgramWithWindow(const QString &program,
                                                              const QStringList &arguments)
{
    QProcess *process = startProgram(program, arguments);
    if (!process)
        return {};
    return {process, waitForWindow(WindowQuery::byPid(process->processId()))};
}

QProcess *E2eSession::startProgram(const QString &program, const QStringList &arguments)
{
    if (!ready_) {
        error_ = QStringLiteral("the session is not ready: ") + error_;
        return nullptr;
    }
    // "note" resolves to the built program folder; "./x" or "/usr/bin/x" are used as given.
    const QString path = program.contains(QLatin1Char('/')) ? program : programPath(program);
    auto process = std::make_unique<QProcess>();
    process->setProgram(path);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment_);
    process->setWorkingDirectory(homePath());
    // Input comes from the null device, so a program that reads stdin gets end-of-file at once and
    // never blocks the test.
    process->setStandardInputFile(QProcess::nullDevice());
    // Crash reports and sanitizer findings of the programs belong in the test's log.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Must come before start(), because the modifier runs in the child between fork and exec.
    e2e::killWithParent(*process);
    process->start();
    // On failure the unique_ptr deletes the QProcess, so failed starts never enter programs_.
    if (!process->waitForStarted(DefaultTimeoutMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(path, process->errorString());
        return nullptr;
    }
    programs_.push_back(std::move(process));
    // The pointer stays owned by programs_ and stays valid until the destructor clears the list.
    return programs_.back().get();
}

QList<qint64> E2eSession::pidsOf(const QString &programName) const
{
    // Includes processes this test did not start directly, such as a note started by the tray
    // host, as long as they inherited the marker.
    QList<qint64> pids = e2e::pidsWithEnvironmentEntry(markerEntry());
    const QList<qint64> infrastructure = display_.infrastructurePids();
    pids.removeIf([&](qint64 pid) {
        return infrastructure.contains(pid) || e2e::processProgramName(pid) != programName;
    });
    return pids;
}

bool E2eSession::stopPrograms()
{
    // Without a marker, no process can be shown to belong to the session, so nothing is stopped.
    if (markerValue_.isEmpty())
        return true;
    const QList<qint64> spared = display_.infrastructurePids();
    bool allPolite = true;
    // Each round lists the processes again, because stopping one program can make another start;
    // at most five rounds, and it ends early once a round finds none.
    for (int round = 0; round < MaxStopRounds; ++round) {
        QList<qint64> pids = e2e::pidsWithEnvironmentEntry(markerEntry());
        pids.removeIf([&spared](qint64 pid) { return spared.contains(pid); });
        if (pids.isEmpty())
            break;
        // The call comes first so it runs on every round. allPolite stays true only while every
        // round ends its processes within the grace period.
        allPolite = e2e::terminateProcesses(pids, StopGraceMs) && allPolite;
    }
    // Reap the direct children so that none lingers as a zombie.
    for (const auto &process : programs_)
        process->waitForFinished(StopGraceMs);
    // Programs that ignored SIGTERM still count as ended here if the forced stop worked; only the
    // return value shows the difference.
    return allPolite;
}

E2eSession::WindowId E2eSession::waitForWindow(const WindowQuery &query, int timeoutMs)
{
    // Polls every 25 ms and keeps the first, oldest, match; 0 stands for "none yet" and is what
    // callers get on a time-out.
    WindowId found = 0;
    const bool appeared = e2e::waitUntil(
        [&] {
            const QList<WindowId> windows = desktop_.findWindows(query);
            found = windows.isEmpty() ? 0 : windows.first();
            return found != 0;
        },
        timeoutMs, 25);
    if (!appeared)
        error_ = QStringLiteral("no window (%1) within %2 ms").arg(query.describe()).arg(timeoutMs);
    return found;
}

bool E2eSession::waitForNoWindow(const WindowQuery &query, int timeoutMs)
{
    // Same polling as waitForWindow; true as soon as one poll finds no matching window.
    const bool gone = e2e::waitUntil([&] { return desktop_.findWindows(query).isEmpty(); }, timeoutMs, 25);
    if (!gone)
        error_ = QStringLiteral("a window (%1) still shown after %2 ms").arg(query.describe()).arg(timeoutMs);
    return gone;
}

// Copies the driver's reason into the session's error_, so callers read every failure from one
// place.
bool E2eSession::noteDesktopResult(bool succeeded)
{
    if (!succeeded)
        error_ = desktop_.errorString();
    return succeeded;
}

// The same for calls that return a value; the result passes through unchanged.
template <typename T> std::optional<T> E2eSession::noteDesktopResult(std::optional<T> result)
{
    if (!result)
        error_ = desktop_.errorString();
    return result;
}

std::optional<QRect> E2eSession::windowGeometry(WindowId window)
{
    return noteDesktopResult(desktop_.windowGeometry(window));
}

std::optional<QString> E2eSession::windowProperty(WindowId window, const QString &atom)
{
    return noteDesktopResult(desktop_.windowProperty(window, atom));
}

bool E2eSession::click(int x, int y, int button)
{
    return noteDesktopResult(desktop_.click(x, y, button));
}

bool E2eSession::doubleClick(int x, int y, int button)
{
    return noteDesktopResult(desktop_.doubleClick(x, y, button));
}

bool E2eSession::mouseDown(int x, int y, int button)
{
    return noteDesktopResult(desktop_.mouseDown(x, y, button));
}

bool E2eSession::mouseMove(int x, int y)
{
    return noteDesktopResult(desktop_.mouseMove(x, y));
}

bool E2eSession::mouseUp(int button)
{
    return noteDesktopResult(desktop_.mouseUp(button));
}

bool E2eSession::typeText(WindowId window, const QString &text)
{
    return noteDesktopResult(desktop_.typeText(window, text));
}

bool E2eSession::key(WindowId window, const QString &keys)
{
    return noteDesktopResult(desktop_.key(window, keys));
}

bool E2eSession::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // Only the condition and time-out are passed, so the helper's own default interval applies.
    return e2e::waitUntil(condition, timeoutMs);
}

std::optional<QByteArray> E2eSession::readFile(const QString &path) const
{
    // A relative path is taken from the sandbox home and an absolute path is used as it is. An
    // unreadable file gives nothing, which callers can tell apart from an empty file.
    QFile file(QDir(homePath()).absoluteFilePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
