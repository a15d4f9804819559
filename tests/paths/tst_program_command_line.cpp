// The programs' command lines: what each asks for, the help text and the version line.
#include "common/paths/ProgramCommandLine.h"

#include <QTest>

using namespace pindra;
using Action = CommandLineRequest::Action;

namespace {

// A note program: one positional FILE argument and no request options.
const CommandLineSyntax NoteSyntax{QStringLiteral("Pindra"),
                                   QStringLiteral("Shows one sticky note."),
                                   QStringLiteral("FILE"),
                                   QStringLiteral("Note text file to reopen."),
                                   {}};
// The host takes no positional argument; its two request options are given with two dashes and
// take no value.
const CommandLineSyntax HostSyntax{
    QStringLiteral("Lumora"),
    QStringLiteral("The tray host."),
    {},
    {},
    {{"new-note", "Asks for a new note."}, {"settings", "Opens the settings."}}};

} // namespace

class TestProgramCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void usageErrorsSayWhy();
    void valueOption_data();
    void valueOption();
    void helpNamesProgramAndOnlyOurOptions();
    void versionLineFromVersionStrings_data();
    void versionLineFromVersionStrings();
};

// takesFile picks NoteSyntax when true and HostSyntax when false; rows prefixed "host:" use the
// host's syntax.
void TestProgramCommandLine::parse_data()
{
    QTest::addColumn<bool>("takesFile");
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("file");

    QTest::newRow("nothing: a new note") << true << QStringList{} << Action::Run << "";
    QTest::newRow("a file") << true << QStringList{"/home/u/Documents/Pindra/2026.01.02 03-04-05.txt"}
                            << Action::Run << "/home/u/Documents/Pindra/2026.01.02 03-04-05.txt";
    // Only the first positional argument is kept; b.txt is dropped without an error.
    QTest::newRow("the first of two files")
        << true << QStringList{"a.txt", "b.txt"} << Action::Run << "a.txt";
    // An empty argument counts as no file, so the note program runs as for a new note.
    QTest::newRow("empty string: a new note") << true << QStringList{""} << Action::Run << "";
    QTest::newRow("dash name after --") << true << QStringList{"--", "-foo.txt"} << Action::Run << "-foo.txt";
    QTest::newRow("dash name as ./") << true << QStringList{"./-foo.txt"} << Action::Run << "./-foo.txt";
    // A lone "-" is a file name, but "-foo.txt" alone is refused as an unknown option, so dash
    // names need "--" or "./".
    QTest::newRow("lone dash is a file") << true << QStringList{"-"} << Action::Run << "-";
    QTest::newRow("option name after --") << true << QStringList{"--", "--help"} << Action::Run << "--help";
    QTest::newRow("--help") << true << QStringList{"--help"} << Action::ShowHelp << "";
    QTest::newRow("-h") << true << QStringList{"-h"} << Action::ShowHelp << "";
    QTest::newRow("--version") << true << QStringList{"--version"} << Action::ShowVersion << "";
    QTest::newRow("-v") << true << QStringList{"-v"} << Action::ShowVersion << "";
    // Help wins over version whatever their order, but any unknown option turns even a help
    // request into a usage error.
    QTest::newRow("help wins over version")
        << true << QStringList{"--version", "--help"} << Action::ShowHelp << "";
    QTest::newRow("version with a file")
        << true << QStringList{"--version", "a.txt"} << Action::ShowVersion << "";
    QTest::newRow("unknown long option") << true << QStringList{"--bogus"} << Action::UsageError << "";
    QTest::newRow("unknown option beside help")
        << true << QStringList{"--help", "--bogus"} << Action::UsageError << "";
    QTest::newRow("dash name alone") << true << QStringList{"-foo.txt"} << Action::UsageError << "";
    // Options that Qt's application classes would take, such as -platform, are refused as unknown.
    QTest::newRow("Qt's options are not ours")
        << true << QStringList{"-platform", "offscreen"} << Action::UsageError << "";
    QTest::newRow("host: nothing") << false << QStringList{} << Action::Run << "";
    QTest::newRow("host: --version") << false << QStringList{"--version"} << Action::ShowVersion << "";
    QTest::newRow("host: a file") << false << QStringList{"a.txt"} << Action::UsageError << "";
    QTest::newRow("host: a request") << false << QStringList{"--settings"} << Action::Run << "";
    // Repeating one request is accepted; two different requests are an error, and help beside a
    // request still shows help.
    QTest::newRow("host: a request twice")
        << false << QStringList{"--new-note", "--new-note"} << Action::Run << "";
    QTest::newRow("host: two requests")
        << false << QStringList{"--new-note", "--settings"} << Action::UsageError << "";
    QTest::newRow("host: help beside a request")
        << false << QStringList{"--settings", "-h"} << Action::ShowHelp << "";
    QTest::newRow("host: a request's name with one dash")
        << false << QStringList{"-settings"} << Action::UsageError << "";
    QTest::newRow("host: a request with a value")
        << false << QStringList{"--settings=x"} << Action::UsageError << "";
    QTest::newRow("note: the host's request")
        << true << QStringList{"--settings"} << Action::UsageError << "";
}

// The program name is put in front because ParseCommandLine takes the whole argv, with argv[0]
// first.
void TestProgramCommandLine::parse()
{
    QFETCH(bool, takesFile);
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, file);

    const CommandLineSyntax &syntax = takesFile ? NoteSyntax : HostSyntax;
    const CommandLineRequest request = ParseCommandLine(QStringList{syntax.programName} + arguments, syntax);
    QCOMPARE(request.action, action);
    QCOMPARE(request.file, file);
    QCOMPARE(request.error.isEmpty(), action != Action::UsageError);
    // A Run row whose first argument starts with "--" is expected to report it as the request
    // without dashes. E.g. {"--settings"} gives "settings"; {"--", "-foo.txt"} gives "--".mid(2),
    // which is empty, as expected for a file after "--".
    const bool requested =
        action == Action::Run && !arguments.isEmpty() && arguments.first().startsWith("--");
    QCOMPARE(request.requestOption, requested ? arguments.first().mid(2) : QString());
}

// The error text names the offending argument, and for two requests both of them.
void TestProgramCommandLine::usageErrorsSayWhy()
{
    QVERIFY(ParseCommandLine({"Pindra", "--bogus"}, NoteSyntax).error.contains("bogus"));
    QVERIFY(ParseCommandLine({"Lumora", "notes.txt"}, HostSyntax).error.contains("notes.txt"));
    const QString twoRequests = ParseCommandLine({"Lumora", "--settings", "--new-note"}, HostSyntax).error;
    QVERIFY2(twoRequests.contains("--new-note") && twoRequests.contains("--settings"),
             qPrintable(twoRequests));
    // A process started with an empty argv runs as if it had no arguments.
    QCOMPARE(ParseCommandLine({}, NoteSyntax).action, Action::Run);
}

// The value of --restore can follow as the next argument or after "="; after "--" the word is a
// file, so no value is taken.
void TestProgramCommandLine::valueOption_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("value");

    QTest::newRow("with a value") << QStringList{"--restore", "/r/a.ini"} << Action::Run << "/r/a.ini";
    QTest::newRow("with = and a value") << QStringList{"--restore=/r/a.ini"} << Action::Run << "/r/a.ini";
    QTest::newRow("without its value") << QStringList{"--restore"} << Action::UsageError << "";
    QTest::newRow("not given") << QStringList{"a.txt"} << Action::Run << "";
    QTest::newRow("a file after --") << QStringList{"--", "--restore"} << Action::Run << "";
}

void TestProgramCommandLine::valueOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, value);
    // A copy of NoteSyntax with the value option added, so the shared constant stays without it
    // for the other tests.
    CommandLineSyntax syntax = NoteSyntax;
    syntax.valueOption = QStringLiteral("restore");
    syntax.valueName = QStringLiteral("RECORD");
    const CommandLineRequest request = ParseCommandLine(QStringList{syntax.programName} + arguments, syntax);
    QCOMPARE(request.action, action);
    QCOMPARE(request.optionValue, value);
    QVERIFY(CommandLineHelp(syntax).contains(QLatin1String("--restore <RECORD>")));
    // A program without the option refuses it as any unknown option.
    QCOMPARE(ParseCommandLine({"Pindra", "--restore", "/r/a.ini"}, NoteSyntax).action, Action::UsageError);
}

// The usage line shows [FILE] only when the syntax has a positional argument, and neither help
// lists --help-all.
void TestProgramCommandLine::helpNamesProgramAndOnlyOurOptions()
{
    const QString note = CommandLineHelp(NoteSyntax);
    QVERIFY2(note.startsWith("Usage: Pindra [options] [FILE]\n"), qPrintable(note));
    for (const char *expected : {"Shows one sticky note.", "--help", "--version", "FILE", "Note text file"})
        QVERIFY2(note.contains(QLatin1String(expected)), expected);
    QVERIFY2(!note.contains("--help-all"), "offers Qt's options, which the programs do not take");

    const QString host = CommandLineHelp(HostSyntax);
    QVERIFY2(host.startsWith("Usage: Lumora [options]\n"), qPrintable(host));
    QVERIFY(!host.contains("FILE"));
    for (const char *expected : {"--new-note", "Asks for a new note.", "--settings", "Opens the settings."})
        QVERIFY2(host.contains(QLatin1String(expected)), expected);
}

// Pindra's description is "Pindra" in the version-info test, and its line has no part in
// parentheses, while Lumora's differing description is shown in them.
void TestProgramCommandLine::versionLineFromVersionStrings_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tray host") << "Lumora"
                               << "Lumora (Pindra Tray Application) 1.4.4.182";
    QTest::newRow("note") << "Pindra"
                          << "Pindra 1.4.4.182";
}

void TestProgramCommandLine::versionLineFromVersionStrings()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    // CMakeLists.txt has no version strings, so the line falls back to the program name and
    // "Unknown version".
    QCOMPARE(ProgramVersionLine(program, QStringLiteral(PINDRA_BIN_DIR "/") + program), expected);
    // A file without version strings still answers.
    QCOMPARE(ProgramVersionLine(program, QStringLiteral(PINDRA_SOURCE_DIR "/CMakeLists.txt")),
             program + QStringLiteral(" Unknown version"));
}

QTEST_GUILESS_MAIN(TestProgramCommandLine)
#include "tst_program_command_line.moc"
