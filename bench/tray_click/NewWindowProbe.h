#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Watches one X display for the next top-level window that is mapped and fully opaque
// (_NET_WM_WINDOW_OPACITY absent or 0xffffffff) and whose process (_NET_WM_PID) passes a test.
// Talks to the server directly and looks at each event as it comes, so the moment is seen
// within a millisecond or so, whatever else the caller is doing meanwhile.
class NewWindowProbe
{
public:
    explicit NewWindowProbe(const QString &display);
    ~NewWindowProbe();

    bool isConnected() const;
    // Forgets every event so far, so that only later windows count.
    void discardPendingEvents();
    // The process id of the first such window; nothing at the time-out.
    std::optional<qint64> waitForWindow(const std::function<bool(qint64 pid)> &acceptProcess,
                                        std::chrono::milliseconds timeout);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
