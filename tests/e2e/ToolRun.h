#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

// The outcome of one run of a command-line tool (xdotool, xprop, ...).
struct ToolResult
{
    bool finished = false; // false: could not start, crashed or ran past its time-out
    QString failure;       // why it did not finish
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return finished && exitCode == 0; }
    // "xdotool key ctrl+a: exit 1: <its error output>", for failure messages.
    QString describe(const QString &program, const QStringList &arguments) const;
};

// Runs `program` to completion with `environment`, killing it after `timeoutMs`.
ToolResult runTool(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment, int timeoutMs);

} // namespace e2e
