/*
 * Starts and stops a private Xvfb server and, on request, a trayer system tray on it, each as a
 * child process whose error output goes to a log in the given folder. start() launches the server,
 * reads its display name from the server's standard output and waits until it accepts clients.
 * startTray() uses that name, so it must follow a successful start(). Each failure goes through
 * fail(), which adds the tail of the log. stop() ends the tray before the server.
 */
#include "tests/e2e/VirtualDisplay.h"

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/Polling.h"
#include "tests/e2e/XProbe.h"

#include <QDeadlineTimer>
#include <QFile>

namespace e2e {
namespace {

constexpr int StopGraceMs = 2000;

QString logTail(const QString &logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the last 2000 bytes are kept, so a long log does not swamp the error message; an
    // unreadable log adds nothing.
    return QString::fromLocal8Bit(file.readAll().right(2000)).trimmed();
}

std::unique_ptr<QProcess> makeProcess(const QProcessEnvironment &environment, const QString &logFile)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    // Output is appended, so a restarted display or tray adds to the same log.
    process->setStandardErrorFile(logFile, QIODevice::Append);
    killWithParent(*process);
    return process;
}

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

bool VirtualDisplay::start(const QSize &screenSize, const QProcessEnvironment &environment,
                           const QString &logFolder, int timeoutMs)
{
    const QString logFile = logFolder + QStringLiteral("/Xvfb.log");
    // Error output goes to the log, while standard output stays a pipe for readDisplayNumber().
    server_ = makeProcess(environment, logFile);
    // -displayfd: the server takes the first free display number and writes it to the given
    // descriptor once it accepts connections, so parallel tests never race for a number.
    // -noreset: keep the server as it is when its last client goes.
    const QString screen = QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height());
    // For the default 1280x1024 screen the geometry passed is "1280x1024x24".
    server_->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    QStringLiteral("-noreset")});
    if (!server_->waitForStarted(timeoutMs))
        return fail(QStringLiteral("Xvfb did not start: ") + server_->errorString(), logFile);
    // Each of the three stages gets a full timeoutMs of its own, so a start can take up to three
    // times that.
    if (!readDisplayNumber(timeoutMs))
        return fail(QStringLiteral("Xvfb gave no display number"), logFile);
    if (!waitUntil([this] { return displayAnswers(displayName_); }, timeoutMs))
        return fail(QStringLiteral("Xvfb on %1 accepts no clients").arg(displayName_), logFile);
    return true;
}

bool VirtualDisplay::readDisplayNumber(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray text;
    // Reads in slices of at most 50 ms until a whole line has arrived. A server that exits, or a
    // deadline that passes, ends the wait without a name.
    while (!text.contains('\n')) {
        if (server_->state() != QProcess::Running || deadline.hasExpired())
            return false;
        server_->waitForReadyRead(int(qMin<qint64>(50, deadline.remainingTime())));
        text += server_->readAllStandardOutput();
    }
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    if (!isNumber || number < 0)
        return false;
    // A line reading 1 gives the name ":1".
    displayName_ = QStringLiteral(":%1").arg(number);
    return true;
}

bool VirtualDisplay::startTray(const QProcessEnvironment &environment, const QString &logFolder,
                               int timeoutMs)
{
    const QString logFile = logFolder + QStringLiteral("/trayer.log");
    QProcessEnvironment trayEnvironment = environment;
    // DISPLAY is set to this server, whatever the given environment held.
    trayEnvironment.insert(QStringLiteral("DISPLAY"), displayName_);
    tray_ = makeProcess(trayEnvironment, logFile);
    // The tray's standard output goes to the same log as its errors.
    tray_->setStandardOutputFile(logFile, QIODevice::Append);
    tray_->start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                  QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--transparent"),
                  QStringLiteral("false")});
    if (!tray_->waitForStarted(timeoutMs))
        return fail(QStringLiteral("trayer did not start: ") + tray_->errorString(), logFile);
    // Qt shows tray icons only while the tray's selection has an owner; no window or property
    // says that as reliably.
    const auto ready = [this] {
        // A tray that has exited also ends the wait early, so the state is checked again below to
        // tell the two cases apart.
        return tray_->state() != QProcess::Running ||
               selectionHasOwner(displayName_, QByteArrayLiteral("_NET_SYSTEM_TRAY_S0"));
    };
    if (!waitUntil(ready, timeoutMs) || tray_->state() != QProcess::Running)
        return fail(QStringLiteral("the system tray did not come up on %1").arg(displayName_), logFile);
    return true;
}

void VirtualDisplay::stopTray()
{
    if (tray_)
        stopProcess(*tray_, StopGraceMs);
    // Resetting lets a later startTray() create a fresh process.
    tray_.reset();
}

void VirtualDisplay::stop()
{
    // The tray is stopped before the server it is a client of.
    if (tray_)
        stopProcess(*tray_, StopGraceMs);
    if (server_)
        stopProcess(*server_, StopGraceMs);
    tray_.reset();
    server_.reset();
}

QList<qint64> VirtualDisplay::infrastructurePids() const
{
    QList<qint64> pids;
    for (const auto *process : {server_.get(), tray_.get()}) {
        // A process that never started or has ended reports id 0 and is left out.
        if (process && process->processId() > 0)
            pids.append(process->processId());
    }
    return pids;
}

bool VirtualDisplay::fail(const QString &message, const QString &logFile)
{
    const QString log = logTail(logFile);
    // Always returns false, so callers can end with return fail(...).
    error_ = log.isEmpty() ? message : message + QStringLiteral("\n") + log;
    return false;
}

} // namespace e2e
