#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Watches one X display for top-level windows that are mapped and fully opaque
// (_NET_WM_WINDOW_OPACITY absent or 0xffffffff), telling them apart by their process (_NET_WM_PID).
// Talks to the server directly and looks at each event as it comes, so the moment is seen within a
// millisecond or so rather than at a command-line tool's pace, whatever else the caller is doing.
class WindowShownProbe
{
public:
    explicit WindowShownProbe(const QString &display);
    ~WindowShownProbe();

    bool isConnected() const;
    // Forgets every event so far, so that only later windows count.
    void discardPendingEvents();
    // The process id of the first such window whose process passes acceptProcess; nothing at the time-out.
    std::optional<qint64> waitForWindow(const std::function<bool(qint64 pid)> &acceptProcess,
                                        std::chrono::milliseconds timeout);
    // Waits until a window of pid is shown as above; false at the time-out.
    bool waitForShown(qint64 pid, std::chrono::milliseconds timeout);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
