#include "tests/e2e/DesktopDriver.h"

#include "tests/e2e/ToolRun.h"

#include <QRegularExpression>

namespace e2e {
namespace {

// Long enough for a loaded machine; xdotool's own waits (--sync) end well before.
constexpr int ToolTimeoutMs = 15000;
// Pause between typed characters; xdotool's default, kind to a busy event loop.
constexpr int TypingDelayMs = 12;
// Pause between the clicks of a double click: a tenth of the shortest usual interval (400 ms),
// so that a busy machine does not pull them apart.
constexpr int DoubleClickDelayMs = 40;

QString idText(WindowId window)
{
    return QString::number(window);
}

QList<WindowId> parseWindowIds(const QByteArray &output)
{
    QList<WindowId> windows;
    for (const QByteArray &line : output.split('\n')) {
        bool isNumber = false;
        const WindowId window = line.trimmed().toUInt(&isNumber);
        if (isNumber && window != 0)
            windows.append(window);
    }
    return windows;
}

// The KEY=value lines of xdotool's --shell output.
QHash<QByteArray, int> parseShellValues(const QByteArray &output)
{
    QHash<QByteArray, int> values;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).trimmed().toInt());
    }
    return values;
}

} // namespace

std::optional<QByteArray> DesktopDriver::run(const QString &program, const QStringList &arguments)
{
    const ToolResult result = runTool(program, arguments, environment_, ToolTimeoutMs);
    if (!result.succeeded()) {
        error_ = result.describe(program, arguments);
        return std::nullopt;
    }
    return result.standardOutput;
}

QList<WindowId> DesktopDriver::findWindows(const WindowQuery &query)
{
    // xdotool takes one pattern per search, so a query on both name and class is two
    // searches whose results must both hold.
    const auto search = [this, &query](const QString &option, const QString &pattern) {
        QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"),
                              QStringLiteral("--onlyvisible")};
        if (query.pid > 0)
            arguments << QStringLiteral("--pid") << QString::number(query.pid);
        if (!option.isEmpty())
            arguments << option << QStringLiteral("--") << pattern;
        // Exit status 1 only means nothing matched.
        const ToolResult result = runTool(QStringLiteral("xdotool"), arguments, environment_, ToolTimeoutMs);
        if (!result.finished)
            error_ = result.describe(QStringLiteral("xdotool"), arguments);
        return parseWindowIds(result.standardOutput);
    };
    if (query.isEmpty())
        return {};
    if (query.name.isEmpty() && query.className.isEmpty())
        return search({}, {});
    if (query.className.isEmpty())
        return search(QStringLiteral("--name"), query.name);
    QList<WindowId> windows = search(QStringLiteral("--class"), query.className);
    if (!query.name.isEmpty()) {
        const QList<WindowId> named = search(QStringLiteral("--name"), query.name);
        windows.removeIf([&named](WindowId window) { return !named.contains(window); });
    }
    return windows;
}

std::optional<QRect> DesktopDriver::windowGeometry(WindowId window)
{
    const auto output = run(QStringLiteral("xdotool"),
                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), idText(window)});
    if (!output)
        return std::nullopt;
    const QHash<QByteArray, int> values = parseShellValues(*output);
    const QList<QByteArray> keys{"X", "Y", "WIDTH", "HEIGHT"};
    for (const QByteArray &name : keys) {
        if (!values.contains(name)) {
            error_ = QStringLiteral("xdotool gave no %1 for window %2").arg(QLatin1String(name)).arg(window);
            return std::nullopt;
        }
    }
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

std::optional<QString> DesktopDriver::windowProperty(WindowId window, const QString &atom)
{
    const auto output = run(QStringLiteral("xprop"), {QStringLiteral("-id"), idText(window), atom});
    if (!output)
        return std::nullopt;
    // "ATOM(TYPE) = value" when set, "ATOM:  not found." when not; a few types print
    // "ATOM(TYPE):" followed by indented lines, returned as they are.
    const QString text = QString::fromLocal8Bit(*output).trimmed();
    const QRegularExpression assignment(QStringLiteral("^[^\\s(:=]+(\\([^)]*\\))? = (.*)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = assignment.match(text); match.hasMatch())
        return match.captured(2);
    const QRegularExpression block(QStringLiteral("^[^\\s(:=]+\\([^)]*\\):\\s*(.*)$"),
                                   QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = block.match(text); match.hasMatch())
        return match.captured(1);
    error_ = QStringLiteral("window %1 has no %2: %3").arg(window).arg(atom, text);
    return std::nullopt;
}

bool DesktopDriver::click(int x, int y, int button)
{
    return mouseMove(x, y) && xdotool({QStringLiteral("click"), QString::number(button)});
}

bool DesktopDriver::doubleClick(int x, int y, int button)
{
    return mouseMove(x, y) &&
           xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("--delay"), QString::number(DoubleClickDelayMs), QString::number(button)});
}

bool DesktopDriver::mouseDown(int x, int y, int button)
{
    return mouseMove(x, y) && xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

std::optional<QPoint> DesktopDriver::pointerPosition()
{
    const auto output =
        run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    if (!output)
        return std::nullopt;
    const QHash<QByteArray, int> values = parseShellValues(*output);
    if (!values.contains("X") || !values.contains("Y")) {
        error_ = QStringLiteral("xdotool gave no pointer position");
        return std::nullopt;
    }
    return QPoint(values["X"], values["Y"]);
}

bool DesktopDriver::mouseMove(int x, int y)
{
    // `mousemove --sync` waits for the pointer to leave where it is, so it never returns
    // when the pointer is already at the target.
    const std::optional<QPoint> position = pointerPosition();
    if (!position)
        return false;
    if (*position == QPoint(x, y))
        return true;
    return xdotool(
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
}

bool DesktopDriver::mouseUp(int button)
{
    return xdotool({QStringLiteral("mouseup"), QString::number(button)});
}

bool DesktopDriver::focusWindow(WindowId window)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), idText(window)});
}

bool DesktopDriver::typeText(WindowId window, const QString &text)
{
    if (!keymap_.bindCharactersOf(text)) {
        error_ = keymap_.errorString();
        return false;
    }
    if (!focusWindow(window))
        return false;
    // xdotool types "\n" as the Linefeed key, which Qt ignores; press Return between lines.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && !xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
            return false;
        if (!lines[i].isEmpty() && !xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                             QString::number(TypingDelayMs), QStringLiteral("--"), lines[i]}))
            return false;
    }
    return true;
}

bool DesktopDriver::key(WindowId window, const QString &keys)
{
    if (!focusWindow(window))
        return false;
    return xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(TypingDelayMs)} +
        keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

} // namespace e2e
