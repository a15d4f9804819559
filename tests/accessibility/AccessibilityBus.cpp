/*
 * Starts, for one end-to-end session, a private D-Bus session daemon whose socket lies in the
 * session's home folder, then the AT-SPI bus launcher on it, waiting at each step until it is seen
 * to be up. start() runs the two in order and stops at the first failure, whose reason stays in
 * error_. The session bus must come first: its address goes into the session's environment, which
 * the dbus-send checks then use.
 */
#include "tests/accessibility/AccessibilityBus.h"

#include "tests/e2e/E2eSession.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QStringList LauncherPlaces{QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                 QStringLiteral("/usr/lib/at-spi2-core/at-spi-bus-launcher")};

// Returns the first of the known launcher places that is executable, or empty when neither is;
// toolsInstalled reports the empty case as missing.
QString Launcher()
{
    for (const QString &place : LauncherPlaces) {
        if (QFileInfo(place).isExecutable())
            return place;
    }
    return {};
}

} // namespace

bool AccessibilityBus::toolsInstalled(QString *missing)
{
    // Collects every absent tool rather than stopping at the first, so missing lists them all,
    // joined by commas; missing may be null.
    QStringList absent;
    for (const QString &tool : {QStringLiteral("dbus-daemon"), QStringLiteral("dbus-send")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            absent.append(tool);
    }
    if (Launcher().isEmpty())
        absent.append(QStringLiteral("at-spi-bus-launcher"));
    if (missing)
        *missing = absent.join(QStringLiteral(", "));
    return absent.isEmpty();
}

bool AccessibilityBus::start()
{
    return startSessionBus() && startAccessibilityBus();
}

bool AccessibilityBus::startSessionBus()
{
    // Inside the session's folder: never the tester's own session bus.
    const QString socket = session_.homePath() + QStringLiteral(".session-bus");
    const QString address = QStringLiteral("unix:path=") + socket;
    QProcess *daemon = session_.startProgram(
        QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + address});
    if (!daemon) {
        error_ = session_.errorString();
        return false;
    }
    // The daemon runs with --nofork, so startProgram returning says nothing about readiness; the
    // socket file appearing does.
    if (!E2eSession::waitUntil([&] { return QFileInfo::exists(socket); })) {
        error_ = QStringLiteral("the session bus did not open %1").arg(socket);
        return false;
    }
    // Set only once the socket exists, so programs the session starts afterwards get a bus that is
    // listening.
    session_.setEnvironmentVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // The programs serve their windows whether or not a screen reader has asked for them.
    session_.setEnvironmentVariable(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return true;
}

bool AccessibilityBus::startAccessibilityBus()
{
    if (!session_.startProgram(Launcher(), {QStringLiteral("--launch-immediately")})) {
        error_ = session_.errorString();
        return false;
    }
    // A program looks the bus up once, when it starts: the launcher must own its name before
    // then. Asking whether the name has an owner does not start a second launcher by activation.
    const bool answers = E2eSession::waitUntil([&] {
        QProcess ask;
        ask.setProcessEnvironment(session_.environment());
        ask.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.a11y.Bus")});
        // An attempt counts only if dbus-send finishes within 5 seconds, exits normally with code
        // 0 and prints boolean true; otherwise it counts as no owner yet.
        return ask.waitForFinished(5000) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0 &&
               ask.readAllStandardOutput().contains("boolean true");
    });
    if (!answers)
        error_ = QStringLiteral("the AT-SPI bus launcher did not answer on the session bus");
    return answers;
}
