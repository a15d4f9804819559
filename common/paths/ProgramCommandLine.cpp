/*
 * Turns a program's command line into one request and answers the requests that end the program
 * before it runs. DescribeSyntax registers the same options on a fresh QCommandLineParser for both
 * parsing and help, so the help lists what parsing accepts. ParseCommandLine applies its rules in
 * a fixed order and returns a CommandLineRequest. AnswerCommandLine prints help, the version line
 * or the error, and returns an exit code, or nothing for Run.
 */
#include "common/paths/ProgramCommandLine.h"

#include "common/paths/Paths.h"
#include "common/paths/VersionInfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>

namespace pindra {

namespace {

constexpr int UsageErrorExitCode = 2;

// The same option objects are registered in DescribeSyntax and queried with isSet in
// ParseCommandLine.
const QCommandLineOption HelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Shows this help and exits."));
const QCommandLineOption VersionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Shows the version and exits."));

// Only our own options: Qt's command-line options are not offered (its environment variables are).
void DescribeSyntax(QCommandLineParser &parser, const CommandLineSyntax &syntax)
{
    parser.setApplicationDescription(syntax.description);
    parser.addOption(HelpOption);
    parser.addOption(VersionOption);
    for (const CommandLineRequestOption &option : syntax.requestOptions)
        parser.addOption(QCommandLineOption(option.name, option.description));
    if (!syntax.valueOption.isEmpty())
        parser.addOption(QCommandLineOption(syntax.valueOption, syntax.valueDescription, syntax.valueName));
    // The third argument is the syntax shown in the usage line, e.g. "[FILE]".
    if (!syntax.fileArgument.isEmpty())
        parser.addPositionalArgument(syntax.fileArgument, syntax.fileDescription,
                                     QStringLiteral("[%1]").arg(syntax.fileArgument));
}

// Text goes out in the locale's encoding, matching ArgumentsOf, and is flushed at once so stdout
// and stderr appear in the order written.
void Print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList &arguments, const CommandLineSyntax &syntax)
{
    QCommandLineParser parser;
    DescribeSyntax(parser, syntax);
    using Action = CommandLineRequest::Action;
    // A program started without even its own name (an empty argv) has nothing to parse.
    if (arguments.isEmpty())
        return {};
    // parse(), unlike process(), neither prints nor exits. It fails on an unknown option or on a
    // value option given without its value. This check comes first, so "--help --bogus" is a usage
    // error, not help.
    if (!parser.parse(arguments))
        return {Action::UsageError, {}, parser.errorText(), {}};
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && syntax.fileArgument.isEmpty())
        return {Action::UsageError, {}, QStringLiteral("Unexpected argument '%1'.").arg(files.first()), {}};
    // Help is checked before version and both before the request options, so "-h -v --a --b" shows
    // help.
    if (parser.isSet(HelpOption))
        return {Action::ShowHelp, {}, {}, {}};
    if (parser.isSet(VersionOption))
        return {Action::ShowVersion, {}, {}, {}};
    // isSet is asked once for each declared option, so "--a --a" gives one entry and "--a --b"
    // gives "Only one of --a, --b at a time."
    QStringList given;
    for (const CommandLineRequestOption &option : syntax.requestOptions) {
        if (parser.isSet(option.name))
            given << option.name;
    }
    if (given.size() > 1)
        return {Action::UsageError,
                {},
                QStringLiteral("Only one of --%1 at a time.").arg(given.join(QStringLiteral(", --"))),
                {}};
    const QString optionValue = syntax.valueOption.isEmpty() ? QString() : parser.value(syntax.valueOption);
    // Only the first file argument is kept; value(0) is empty when none was given.
    return {Action::Run, files.value(0), {}, given.value(0), optionValue};
}

QString CommandLineHelp(const CommandLineSyntax &syntax)
{
    QCommandLineParser parser;
    DescribeSyntax(parser, syntax);
    // Without an application object Qt cannot name the program in its usage line; we can.
    QString text = parser.helpText();
    // Everything before the first line break of Qt's text is replaced and the break is kept. With
    // programName "notes" and fileArgument "FILE" the usage line becomes "Usage: notes [options]
    // [FILE]".
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    QString usage = QStringLiteral("Usage: %1 [options]").arg(syntax.programName);
    if (!syntax.fileArgument.isEmpty())
        usage += QStringLiteral(" [%1]").arg(syntax.fileArgument);
    return text.replace(0, firstLineEnd, usage);
}

QString ProgramVersionLine(const QString &programName, const QString &executablePath)
{
    const QString description = GetFileDescription(executablePath);
    QString line = programName;
    // With name "notes", description "Notes" and version "1.2" this gives "notes (Notes) 1.2". An
    // empty or equal description gives "notes 1.2".
    if (!description.isEmpty() && description != programName)
        line += QStringLiteral(" (%1)").arg(description);
    return line + u' ' + GetFileVersion(executablePath);
}

QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

std::optional<int> AnswerCommandLine(const CommandLineRequest &request, const CommandLineSyntax &syntax)
{
    switch (request.action) {
    case CommandLineRequest::Action::Run:
        return std::nullopt;
    case CommandLineRequest::Action::ShowHelp:
        Print(stdout, CommandLineHelp(syntax));
        return 0;
    case CommandLineRequest::Action::ShowVersion:
        Print(stdout, ProgramVersionLine(syntax.programName, RunningExecutablePath()) + u'\n');
        return 0;
    case CommandLineRequest::Action::UsageError:
        Print(stderr,
              syntax.programName + QStringLiteral(": ") + request.error + u'\n' + CommandLineHelp(syntax));
        return UsageErrorExitCode;
    }
    return std::nullopt;
}

} // namespace pindra
