#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pindra {

// A long option that asks a program for one thing to do, e.g. "--settings".
struct CommandLineRequestOption
{
    QString name; // without the leading dashes
    QString description;
};

// What a program accepts on its command line besides -h/--help and -v/--version.
struct CommandLineSyntax
{
    QString programName; // as in the usage line
    QString description; // one line under the usage line
    // The one optional file argument's name in the usage ("FILE"); empty when the program takes none.
    QString fileArgument;
    QString fileDescription;
    // Long options of which a command line may give one (the same one repeated counts once).
    QList<CommandLineRequestOption> requestOptions = {};
    // One long option that takes a value ("restore" for --restore RECORD); empty when there is none.
    QString valueOption = {};
    QString valueName = {};
    QString valueDescription = {};
};

// What a command line asks the program to do.
struct CommandLineRequest
{
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    QString file;             // the first file argument as given; empty when there is none
    QString error;            // why a usage error was refused
    QString requestOption;    // the request option given, without dashes; empty when none
    QString optionValue = {}; // the value option's value; empty when it was not given
};

// Reads a command line, the program's own name first. Help wins over version; an unknown option,
// or a file argument for a program that takes none, is a usage error. After "--" everything is a
// file argument, so "-- -notes.txt" names a file. File arguments after the first are ignored. Two
// different request options are a usage error.
CommandLineRequest ParseCommandLine(const QStringList &arguments, const CommandLineSyntax &syntax);

// The usage line, the description and the options, as --help prints them.
QString CommandLineHelp(const CommandLineSyntax &syntax);

// "<program> (<description>) <version>" from the version strings of the executable; the
// description is left out when it is the program's name.
QString ProgramVersionLine(const QString &programName, const QString &executablePath);

// main()'s arguments as text, in the encoding of the user's locale.
QStringList ArgumentsOf(int argc, char *argv[]);

// Answers help, version and usage errors on the standard streams and returns the exit code (0, or 2
// for a usage error); nothing when the program is to run. Needs no application object, so it
// works without a display.
std::optional<int> AnswerCommandLine(const CommandLineRequest &request, const CommandLineSyntax &syntax);

} // namespace pindra
