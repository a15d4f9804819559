#pragma once

#include "tests/e2e/KeymapExtension.h"
#include "tests/e2e/WindowQuery.h"

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <optional>

namespace e2e {

// Finds windows, reads their X properties and drives the pointer and keyboard of one X
// display through xdotool and xprop. Every call is bounded by a time-out; on failure it
// returns false / nothing and errorString() says why.
class DesktopDriver
{
public:
    // `environment` must name the display (DISPLAY).
    explicit DesktopDriver(const QProcessEnvironment &environment)
        : environment_(environment), keymap_(environment)
    {}

    // Mapped windows matching every criterion of `query`, oldest first; empty when none.
    QList<WindowId> findWindows(const WindowQuery &query);
    // Position on the root window and size of `window`.
    std::optional<QRect> windowGeometry(WindowId window);
    // The value of property `atom` as xprop prints it after "=" (for example "4294967295"
    // for _NET_WM_WINDOW_OPACITY, "\"Pindra\", \"Pindra\"" for WM_CLASS); nothing when the
    // window lacks it.
    std::optional<QString> windowProperty(WindowId window, const QString &atom);

    bool click(int x, int y, int button);
    // Two clicks from one xdotool run, well inside any double-click interval.
    bool doubleClick(int x, int y, int button);
    bool mouseDown(int x, int y, int button);
    bool mouseMove(int x, int y);
    bool mouseUp(int button);

    bool focusWindow(WindowId window);
    bool typeText(WindowId window, const QString &text);
    bool key(WindowId window, const QString &keys);

    QString errorString() const { return error_; }

private:
    std::optional<QByteArray> run(const QString &program, const QStringList &arguments);
    bool xdotool(const QStringList &arguments)
    {
        return run(QStringLiteral("xdotool"), arguments).has_value();
    }

    std::optional<QPoint> pointerPosition();

    QProcessEnvironment environment_;
    KeymapExtension keymap_;
    QString error_;
};

} // namespace e2e
