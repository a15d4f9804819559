#pragma once

#include <QString>

class E2eSession;

// The desktop's accessibility bus for one end-to-end session: a private D-Bus session bus in the
// session's folder and the AT-SPI bus launcher on it (the registry starts on demand). Programs
// the session starts afterwards find the bus and, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON, serve
// their windows on it. The processes belong to the session, which ends them.
class AccessibilityBus
{
public:
    explicit AccessibilityBus(E2eSession &session) : session_(session) {}

    // Whether the tools are installed: dbus-daemon, dbus-send and the AT-SPI bus launcher.
    static bool toolsInstalled(QString *missing);
    // Starts both buses and waits until the launcher answers; false with errorString() if not.
    bool start();
    QString errorString() const { return error_; }

private:
    bool startSessionBus();
    bool startAccessibilityBus();

    E2eSession &session_;
    QString error_;
};
