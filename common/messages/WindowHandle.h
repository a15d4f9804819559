#pragma once

#include <QString>

namespace pindra {

// Names one findable window of some process of this user (the socket it listens on);
// a null handle names none.
class WindowHandle
{
public:
    WindowHandle() = default;
    explicit WindowHandle(const QString &socketPath) : m_socketPath(socketPath) {}

    bool isNull() const { return m_socketPath.isEmpty(); }
    QString socketPath() const { return m_socketPath; }

    friend bool operator==(const WindowHandle &, const WindowHandle &) = default;

private:
    QString m_socketPath;
};

// The most recently created live window with exactly this class name and caption, in any
// process of this user in this desktop session (SessionDisplayName()); null when there is none.
// Never blocks.
WindowHandle FindTopLevelWindow(const QString &className, const QString &caption);

} // namespace pindra
