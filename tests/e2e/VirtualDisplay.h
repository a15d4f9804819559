#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <memory>

namespace e2e {

// A private X server (Xvfb) and, on request, a system tray (trayer) on it. Both die with the
// test process; stop() (also run by the destructor) ends the tray first, then the server.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay();

    // Starts Xvfb on a display number it picks itself and waits until clients can connect.
    // Its log goes to `logFolder`/Xvfb.log.
    bool start(const QSize &screenSize, const QProcessEnvironment &environment, const QString &logFolder,
               int timeoutMs);
    // Starts a system tray at the top right and waits until it accepts icons.
    bool startTray(const QProcessEnvironment &environment, const QString &logFolder, int timeoutMs);
    // Ends the system tray, as a panel that crashes or restarts does; the server stays.
    void stopTray();
    void stop();

    // ":<number>", empty before start() succeeded.
    QString displayName() const { return displayName_; }
    // The processes of the server and the tray, which a sweep of the session must spare.
    QList<qint64> infrastructurePids() const;
    QString errorString() const { return error_; }

private:
    bool readDisplayNumber(int timeoutMs);
    bool fail(const QString &message, const QString &logFile);

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> tray_;
    QString displayName_;
    QString error_;
};

} // namespace e2e
