/*
 * Runs a command-line tool to completion and packs its exit state and output into a ToolResult.
 * describe() turns that result into a one-line message for failures.
 */
#include "tests/e2e/ToolRun.h"

#include "tests/e2e/ChildProcess.h"

#include <QProcess>

namespace e2e {

QString ToolResult::describe(const QString &program, const QStringList &arguments) const
{
    const QString command = (QStringList{program} + arguments).join(QLatin1Char(' '));
    // A run that never finished has no meaningful exit code, so only the reason follows the
    // command.
    if (!finished)
        return QStringLiteral("%1: %2").arg(command, failure);
    return QStringLiteral("%1: exit %2: %3")
        .arg(command)
        .arg(exitCode)
        .arg(QString::fromLocal8Bit(standardError).trimmed());
}

ToolResult runTool(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment, int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard input is the null device, so a tool that reads input gets end of file at once
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    killWithParent(process);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        // NotRunning here means the program never started. Otherwise it is still running at the
        // deadline and gets killed.
        result.failure = process.state() == QProcess::NotRunning
                             ? process.errorString()
                             : QStringLiteral("no answer within %1 ms").arg(timeoutMs);
        process.kill();
        process.waitForFinished(timeoutMs);
        return result;
    }
    // After a crash the exit code and output are still kept, but succeeded() is false.
    result.finished = process.exitStatus() == QProcess::NormalExit;
    if (!result.finished)
        result.failure = QStringLiteral("crashed");
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

} // namespace e2e
