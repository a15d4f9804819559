#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>

// Watches one X display for the moment a given process's top-level window is mapped and fully
// opaque (_NET_WM_WINDOW_OPACITY absent or 0xffffffff). Talks to the server directly, so the
// moment is seen within a millisecond or so rather than at a command-line tool's pace.
class WindowShownProbe
{
public:
    explicit WindowShownProbe(const QString &display);
    ~WindowShownProbe();

    bool isConnected() const;
    // Waits until a window of pid is shown as above; false at the time-out.
    bool waitForShown(qint64 pid, std::chrono::milliseconds timeout);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
