/*
 * Checks IniFile's reading and writing rules against literal file bytes. Each test gets a fresh
 * temporary folder from init, puts bytes there with writeBytes or through IniFile, and then
 * compares the values read back and often the exact bytes left on disk. The reading cases cover
 * number and string formats, quoting, case-insensitive names, encodings and damaged files, where
 * the given default comes back. The writing cases cover replacing one key in place while keeping
 * every other line, quoting, locale-dependent float separators, rejected names, change sets,
 * snapshots, symbolic links, permissions and refused writes, which throw IniWriteError naming the
 * full path.
 */
#include "common/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace pindra;

namespace {
// Selects which typed reader Read calls, so readRules can cover all four readers with one table.
enum class Kind { Integer, Bool, String, Float };
} // namespace
// Lets Kind be used as a QTest column type with addColumn and QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestSettingsIniFile : public QObject
{
    Q_OBJECT

private slots:
    // Replaces the temporary folder before every run, including each data row, so no row sees
    // another row's files.
    void init();

    void readRules_data();
    void readRules();
    void stringReaderTakesAtMost2047Characters();

    void firstWriteCreatesTheFileWithOneSection();
    void writesChangeOneKeyAndKeepEverythingElse();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void stringsRoundTrip_data();
    void stringsRoundTrip();
    void floatsFollowTheLocaleSeparator_data();
    void floatsFollowTheLocaleSeparator();
    void floatFromAnotherLocaleReadsAsDefault_data();
    void floatFromAnotherLocaleReadsAsDefault();
    void unstorableNamesAreRejected_data();
    void unstorableNamesAreRejected();
    void changeSetIsWrittenAsOneFile();
    void snapshotKeepsTheFileAsItWas();

    void writeKeepsPermissionsAndFollowsLinks();
    void unusableFilesReadAsDefaults_data();
    void unusableFilesReadAsDefaults();
    void writeOverAnUnreadableFileIsRefused_data();
    void writeOverAnUnreadableFileIsRefused();
    void refusedWriteReportsTheFullPath_data();
    void refusedWriteReportsTheFullPath();
    void readOnlyFileKeepsEarlierKeys_data();
    void readOnlyFileKeepsEarlierKeys();

private:
    // Defaults to the settings file name; other names are used for side files such as a link
    // target or a blocking folder.
    QString filePath(const QString &name = QStringLiteral("Lumora.ini")) const
    {
        return m_dir->filePath(name);
    }
    static void writeBytes(const QString &path, const QByteArray &bytes);
    static QByteArray readBytes(const QString &path);
    // Tests of read-only files and folders call this and skip their check when it returns false.
    static bool permissionBitsStopWrites();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsIniFile::writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestSettingsIniFile::readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Root writes through permission bits, so read-only cases can only be shown to other users.
bool TestSettingsIniFile::permissionBitsStopWrites()
{
    // An effective user id of 0 is root.
    return ::geteuid() != 0;
}

namespace {
// Calls the typed reader that kind selects, after converting the fallback to that type, and wraps
// the result in a QVariant so one expected column serves every kind.
QVariant Read(const IniFile &ini, Kind kind, const QString &section, const QString &key,
              const QVariant &fallback)
{
    switch (kind) {
    case Kind::Integer:
        return ini.ReadInteger(section, key, fallback.toInt());
    case Kind::Bool:
        return ini.ReadBool(section, key, fallback.toBool());
    case Kind::String:
        return ini.ReadString(section, key, fallback.toString());
    case Kind::Float:
        return ini.ReadFloat(section, key, fallback.toDouble());
    }
    // Reached only for a value outside the enum, which no row uses; the result is then an invalid
    // QVariant.
    return {};
}

// Section name shared by most rows and tests.
const QString Config = QStringLiteral("Configuration");

// Keeps the NUL bytes of a literal.
template <qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}
} // namespace

void TestSettingsIniFile::readRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("expected");

    // Adds one readRules row; fallback and expected are QVariants whose type follows the kind.
    const auto row = [](const char *name, const QByteArray &content, const QString &section,
                        const QString &key, Kind kind, const QVariant &fallback, const QVariant &expected) {
        QTest::newRow(name) << content << section << key << kind << fallback << expected;
    };
    const QString color = QStringLiteral("CustomColor");
    const QString font = QStringLiteral("CustomFont");
    const QString bold = QStringLiteral("CustomFontBold");

    row("decimal", "[Configuration]\nCustomColor=65535\n", Config, color, Kind::Integer, 7, 65535);
    row("negative", "[Configuration]\nCustomColor=-5\n", Config, color, Kind::Integer, 7, -5);
    row("plus sign", "[Configuration]\nCustomColor=+5\n", Config, color, Kind::Integer, 7, 5);
    // The prefixes 0x, 0X and $ all mark hexadecimal, and hex digits may be in either case.
    row("hex 0x", "[Configuration]\nCustomColor=0xFF\n", Config, color, Kind::Integer, 7, 255);
    row("hex 0X mixed case", "[Configuration]\nCustomColor=0XfF\n", Config, color, Kind::Integer, 7, 255);
    row("hex dollar", "[Configuration]\nCustomColor=$FF\n", Config, color, Kind::Integer, 7, 255);
    // Up to eight hex digits are taken as a 32-bit pattern, so all ones reads as -1 rather than
    // failing as out of range.
    row("hex as a 32-bit pattern", "[Configuration]\nCustomColor=$FFFFFFFF\n", Config, color, Kind::Integer,
        7, -1);
    // A hex prefix with no digits is not a number, so the fallback 7 comes back.
    row("0x alone", "[Configuration]\nCustomColor=0x\n", Config, color, Kind::Integer, 7, 7);
    row("dollar alone", "[Configuration]\nCustomColor=$\n", Config, color, Kind::Integer, 7, 7);
    row("hex with a bad digit", "[Configuration]\nCustomColor=$FG\n", Config, color, Kind::Integer, 7, 7);
    row("colour name", "[Configuration]\nCustomColor=clRed\n", Config, color, Kind::Integer, 7, 7);
    // The whole value must be a number; a numeric start followed by other text gives the fallback.
    row("number with trailing text", "[Configuration]\nCustomColor=12px\n", Config, color, Kind::Integer, 7,
        7);
    row("number with inner blank", "[Configuration]\nCustomColor=1 2\n", Config, color, Kind::Integer, 7, 7);
    row("empty integer", "[Configuration]\nCustomColor=\n", Config, color, Kind::Integer, 7, 7);
    // The lowest int is accepted, while one past the highest int, 2147483648, gives the fallback
    // instead of wrapping around.
    row("smallest integer", "[Configuration]\nCustomColor=-2147483648\n", Config, color, Kind::Integer, 7,
        INT_MIN);
    row("integer overflow", "[Configuration]\nCustomColor=2147483648\n", Config, color, Kind::Integer, 7, 7);
    // A ninth hex digit no longer fits 32 bits, so the fallback comes back.
    row("hex overflow", "[Configuration]\nCustomColor=$100000000\n", Config, color, Kind::Integer, 7, 7);
    // Quotes are removed before the number is parsed.
    row("quoted integer", "[Configuration]\nCustomColor=\"42\"\n", Config, color, Kind::Integer, 7, 42);

    row("bool one", "[Configuration]\nCustomFontBold=1\n", Config, bold, Kind::Bool, false, true);
    row("bool zero", "[Configuration]\nCustomFontBold=0\n", Config, bold, Kind::Bool, true, false);
    // Booleans are read as integers, so any non-zero value, even -3, is true and a hex zero is
    // false.
    row("bool any non-zero", "[Configuration]\nCustomFontBold=-3\n", Config, bold, Kind::Bool, false, true);
    row("bool hex", "[Configuration]\nCustomFontBold=$0\n", Config, bold, Kind::Bool, true, false);
    // A word does not count as true.
    row("bool word", "[Configuration]\nCustomFontBold=true\n", Config, bold, Kind::Bool, false, false);
    // An empty value is not a number, so the fallback true comes back.
    row("bool empty", "[Configuration]\nCustomFontBold=\n", Config, bold, Kind::Bool, true, true);

    row("string", "[Configuration]\nCustomFont=Comic Sans MS\n", Config, font, Kind::String, "Verdana",
        "Comic Sans MS");
    // A key that is present with an empty value reads as the empty string, not as the fallback.
    row("empty string is not the default", "[Configuration]\nAlertFile=\n", Config,
        QStringLiteral("AlertFile"), Kind::String, "alarm.wav", "");
    row("missing key", "[Configuration]\nCustomFontSize=10\n", Config, font, Kind::String, "Verdana",
        "Verdana");
    row("missing section", "[Options]\nCustomFont=Arial\n", Config, font, Kind::String, "Verdana", "Verdana");
    // A null content makes readRules write no file, so the file is missing.
    row("missing file", QByteArray(), Config, font, Kind::String, "Verdana", "Verdana");
    // Spaces and tabs around both the key and the value are trimmed.
    row("blanks around key and value", "[Configuration]\n \t CustomFont \t=  Arial \t\n", Config, font,
        Kind::String, "Verdana", "Arial");
    // One matching pair of quotes is removed after trimming, and the blanks inside it are kept.
    row("double quotes dropped", "[Configuration]\nCustomFont=\" Arial \"\n", Config, font, Kind::String, "",
        " Arial ");
    row("single quotes dropped", "[Configuration]\nCustomFont='Arial'\n", Config, font, Kind::String, "",
        "Arial");
    // Only the outermost pair is removed, so a value like ""Arial"" keeps one pair.
    row("only one pair of quotes dropped", "[Configuration]\nCustomFont=\"\"Arial\"\"\n", Config, font,
        Kind::String, "", "\"Arial\"");
    // A double quote paired with a single quote is not a matching pair, so both stay.
    row("unmatched quotes kept", "[Configuration]\nCustomFont=\"Arial'\n", Config, font, Kind::String, "",
        "\"Arial'");
    // The line is split at its first equals sign, so later ones belong to the value.
    row("equals sign inside the value", "[Configuration]\nCustomFont=a=b\n", Config, font, Kind::String, "",
        "a=b");

    // Section and key names match regardless of case.
    row("section and key in other case", "[CONFIGURATION]\ncustomcolor=9\n", Config, color, Kind::Integer, 7,
        9);
    // Blanks around the header and inside its brackets are ignored.
    row("section header with blanks", "  [ Configuration ]  \nCustomColor=9\n", Config, color, Kind::Integer,
        7, 9);
    row("key with spaces", "[Windows]\nNotes List Left=120\n", QStringLiteral("Windows"),
        QStringLiteral("Notes List Left"), Kind::Integer, 7, 120);
    // The key belongs to a different section, and the wanted section is empty, so the fallback
    // comes back.
    row("key in another section", "[Options]\nCustomColor=9\n[Configuration]\n", Config, color, Kind::Integer,
        7, 7);
    // Lines before the first header belong to no section.
    row("key before any section", "CustomColor=9\n[Configuration]\n", Config, color, Kind::Integer, 7, 7);
    // When a key appears twice in a section, the first occurrence wins.
    row("first of two keys", "[Configuration]\nCustomColor=1\nCustomColor=2\n", Config, color, Kind::Integer,
        7, 1);
    // A section that appears twice is searched in both places, so a key in the second block is
    // found.
    row("repeated section", "[Configuration]\nCustomFont=A\n[Options]\n[Configuration]\nCustomColor=3\n",
        Config, color, Kind::Integer, 7, 3);
    // A line starting with a semicolon is a comment, so the key on the next line is the one read.
    row("commented-out key", "[Configuration]\n;CustomColor=1\nCustomColor=2\n", Config, color, Kind::Integer,
        7, 2);
    // The last line counts even without a line break after it.
    row("no final line break", "[Configuration]\nCustomColor=4", Config, color, Kind::Integer, 7, 4);

    // A carriage return before each line feed is not part of the value.
    row("CR LF line breaks", "[Configuration]\r\nCustomFont=Arial\r\nCustomColor=1\r\n", Config, font,
        Kind::String, "", "Arial");
    // A UTF-8 byte-order mark is skipped, so the header is still recognised.
    row("UTF-8 with byte-order mark", "\xEF\xBB\xBF[Configuration]\nCustomFont=Caf\xC3\xA9\n", Config, font,
        Kind::String, "", QStringLiteral("Caf\u00E9"));
    row("UTF-8 without mark", "[Configuration]\nCustomFont=Caf\xC3\xA9\n", Config, font, Kind::String, "",
        QStringLiteral("Caf\u00E9"));
    // Bytes that are not valid UTF-8 still read as text, as the expected value shows.
    row("Windows-1252 bytes", "[Configuration]\nCustomFont=Caf\xE9 \x80\n", Config, font, Kind::String, "",
        QStringLiteral("Caf\u00E9 \u20AC"));
    // FF FE is the little-endian UTF-16 byte-order mark; Bytes keeps the NUL bytes of each
    // character.
    row("UTF-16 with byte-order mark", Bytes("\xFF\xFE[\0A\0]\0\n\0K\0=\0\x35\0"), "A", "K", Kind::Integer, 7,
        5);

    // A file of random bytes yields no key, so the fallback comes back.
    row("binary garbage", Bytes("\0\x01\xFF\xFE\0[\0\0=\x9D\x81\r\r\0"), Config, color, Kind::Integer, 7, 7);
    // Unparsable lines before and inside the section are skipped, and the good key after them is
    // still found.
    row("garbage around a good key", Bytes("\0\x7F\xFF\n[Configuration]\n\x01\x02=\0\nCustomColor=8\n\xC0"),
        Config, color, Kind::Integer, 7, 8);
    // A header missing its closing bracket, a line without an equals sign and a line with an empty
    // key are all skipped.
    row("lines that are no keys", "[Configuration\nCustomColor\n=5\n]\n", Config, color, Kind::Integer, 7, 7);
    row("float", "[Options]\nValue=44652.5\n", "Options", "Value", Kind::Float, 1.5, 44652.5);
    row("float with exponent", "[Options]\nValue=1e+20\n", "Options", "Value", Kind::Float, 1.5, 1e20);
    // Not-a-number and infinity are rejected and give the fallback.
    row("float not a number", "[Options]\nValue=nan\n", "Options", "Value", Kind::Float, 1.5, 1.5);
    row("float infinite", "[Options]\nValue=inf\n", "Options", "Value", Kind::Float, 1.5, 1.5);
    row("float empty", "[Options]\nValue=\n", "Options", "Value", Kind::Float, 1.5, 1.5);
    // A group separator makes the value unreadable, so the fallback comes back.
    row("float with group separator", "[Options]\nValue=44,652.5\n", "Options", "Value", Kind::Float, 1.5,
        1.5);
}

void TestSettingsIniFile::readRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(Kind, kind);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, expected);
    if (!content.isNull())
        writeBytes(filePath(), content);

    // The C locale makes Kind::Float rows parse with a point.
    const IniFile ini(filePath(), QLocale::c());
    QCOMPARE(Read(ini, kind, section, key, fallback), expected);
}

void TestSettingsIniFile::stringReaderTakesAtMost2047Characters()
{
    // The text has 2046 x's, then an emoji, which takes two UTF-16 units, then "tail". The
    // 2047-unit limit therefore ends in the middle of the pair.
    const QString text =
        QString(2046, QLatin1Char('x')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    IniFile ini(filePath());
    ini.WriteString(Config, QStringLiteral("AlertFile"), text);
    // The 2047th character is the first half of a surrogate pair; it is not returned on its own.
    QCOMPARE(ini.ReadString(Config, QStringLiteral("AlertFile"), QString()), QString(2046, QLatin1Char('x')));

    // A long plain value is cut to exactly 2047 characters.
    ini.WriteString(Config, QStringLiteral("AlertFile"), QString(5000, QLatin1Char('y')));
    QCOMPARE(ini.ReadString(Config, QStringLiteral("AlertFile"), QString()), QString(2047, QLatin1Char('y')));
}

void TestSettingsIniFile::firstWriteCreatesTheFileWithOneSection()
{
    const QString path = filePath();
    IniFile(path).WriteInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), 0);
    // A new file gets just the header and the key, with no blank lines.
    QCOMPARE(readBytes(path), QByteArray("[NoteCount]\nCurrent=0\n"));
}

void TestSettingsIniFile::writesChangeOneKeyAndKeepEverythingElse()
{
    const QString path = filePath();
    writeBytes(path, "; kept comment\n"
                     "Global=1\n"
                     "[configuration]\n"
                     "  customcolor = 1 \n"
                     "Unknown Key=x\n"
                     "line without equals\n"
                     "\n"
                     "[Other]\n"
                     "CustomColor=9\n"
                     "\n"
                     "[Configuration]\n"
                     "CustomColor=not this one\n");
    // The first matching section, [configuration], is the one written to, even though a later
    // section matches the exact case.
    IniFile ini(path);
    // The existing "  customcolor = 1 " line is replaced in place by the written spelling,
    // trimmed, while the later [Configuration] copy stays as it was.
    ini.WriteInteger(Config, QStringLiteral("CustomColor"), -5);
    // A new key goes after the section's last non-blank line, so the blank line before [Other]
    // still separates the sections.
    ini.WriteString(Config, QStringLiteral("CustomFont"), QStringLiteral("Arial"));
    // A missing section is appended at the end of the file, after a blank line.
    ini.WriteInteger(QStringLiteral("Windows"), QStringLiteral("Notes List Left"), 12);
    ini.WriteBool(QStringLiteral("Empty"), QStringLiteral("Flag"), true);
    // "EMPTY" matches the [Empty] section just created, so the key joins it and the header keeps
    // its first spelling.
    ini.WriteBool(QStringLiteral("EMPTY"), QStringLiteral("Other"), false);

    QCOMPARE(readBytes(path), QByteArray("; kept comment\n"
                                         "Global=1\n"
                                         "[configuration]\n"
                                         "CustomColor=-5\n"
                                         "Unknown Key=x\n"
                                         "line without equals\n"
                                         "CustomFont=Arial\n"
                                         "\n"
                                         "[Other]\n"
                                         "CustomColor=9\n"
                                         "\n"
                                         "[Configuration]\n"
                                         "CustomColor=not this one\n"
                                         "\n"
                                         "[Windows]\n"
                                         "Notes List Left=12\n"
                                         "\n"
                                         "[Empty]\n"
                                         "Flag=1\n"
                                         "Other=0\n"));
}

void TestSettingsIniFile::writtenValuesReadBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A null "before" leaves no file, so the write creates it.
    QTest::newRow("new file") << QByteArray() << QByteArray("[Keys]\nKey=-7\n");
    QTest::newRow("no final line break")
        << QByteArray("[Keys]\nOther=1") << QByteArray("[Keys]\nOther=1\nKey=-7\n");
    QTest::newRow("section header only") << QByteArray("[Keys]") << QByteArray("[Keys]\nKey=-7\n");
    // The file is rewritten with bare line feeds, and the existing Key line is replaced.
    QTest::newRow("CR LF file") << QByteArray("[Keys]\r\nKey=1\r\n") << QByteArray("[Keys]\nKey=-7\n");
    QTest::newRow("Windows-1252 file becomes UTF-8")
        << QByteArray("[Keys]\nName=Caf\xE9\n") << QByteArray("[Keys]\nName=Caf\xC3\xA9\nKey=-7\n");
    QTest::newRow("byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF[Keys]\n") << QByteArray("[Keys]\nKey=-7\n");
    QTest::newRow("other section without final line break")
        << QByteArray("[Other]\nA=1") << QByteArray("[Other]\nA=1\n\n[Keys]\nKey=-7\n");
    QTest::newRow("garbage lines kept")
        << QByteArray("\x01\x02\n[Keys]\n", 10) << QByteArray("\x01\x02\n[Keys]\nKey=-7\n", 17);
}

void TestSettingsIniFile::writtenValuesReadBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        writeBytes(filePath(), before);
    IniFile ini(filePath());
    ini.WriteInteger(QStringLiteral("Keys"), QStringLiteral("Key"), -7);
    QCOMPARE(readBytes(filePath()), after);
    // Reading back with names in other cases finds the key just written.
    QCOMPARE(ini.ReadInteger(QStringLiteral("keys"), QStringLiteral("KEY"), 0), -7);
}

void TestSettingsIniFile::stringsRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QByteArray>("storedLine");
    QTest::newRow("plain") << "Comic Sans MS"
                           << "Comic Sans MS" << QByteArray("Value=Comic Sans MS");
    QTest::newRow("empty") << ""
                           << "" << QByteArray("Value=");
    QTest::newRow("path") << "/home/u/My Sounds/alarm.wav"
                          << "/home/u/My Sounds/alarm.wav" << QByteArray("Value=/home/u/My Sounds/alarm.wav");
    // Blanks at either end are protected by quotes, because the reader trims blanks outside
    // quotes.
    QTest::newRow("leading and trailing blanks") << "  a b\t"
                                                 << "  a b\t" << QByteArray("Value=\"  a b\t\"");
    // A value that already starts and ends with a quote gets one more pair, because the reader
    // removes exactly one pair.
    QTest::newRow("quoted") << "\"quoted\""
                            << "\"quoted\"" << QByteArray("Value=\"\"quoted\"\"");
    QTest::newRow("single-quoted") << "'x'"
                                   << "'x'" << QByteArray("Value=\"'x'\"");
    // A lone quote is stored bare, since the reader removes only a matched pair.
    QTest::newRow("one quote") << "\""
                               << "\"" << QByteArray("Value=\"");
    QTest::newRow("equals and semicolon") << "a=b;c"
                                          << "a=b;c" << QByteArray("Value=a=b;c");
    QTest::newRow("section-like") << "[Other]"
                                  << "[Other]" << QByteArray("Value=[Other]");
    QTest::newRow("non-Latin") << QStringLiteral("\u65E5\u672C \U0001F600")
                               << QStringLiteral("\u65E5\u672C \U0001F600")
                               << QByteArray("Value=\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
    // A line break would let a value start a section or key of its own.
    QTest::newRow("line breaks") << "a\nb\r\n[Keys]\nKey=1"
                                 << "a b  [Keys] Key=1" << QByteArray("Value=a b  [Keys] Key=1");
}

void TestSettingsIniFile::stringsRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QFETCH(QByteArray, storedLine);
    IniFile ini(filePath());
    ini.WriteString(QStringLiteral("Keys"), QStringLiteral("Value"), value);
    // A second key written after the value shows that the value line did not disturb the lines
    // after it.
    ini.WriteInteger(QStringLiteral("Keys"), QStringLiteral("Key"), 5);
    QCOMPARE(ini.ReadString(QStringLiteral("Keys"), QStringLiteral("Value"), QStringLiteral("default")),
             readBack);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Keys"), QStringLiteral("Key"), 0), 5);
    QCOMPARE(readBytes(filePath()), "[Keys]\n" + storedLine + "\nKey=5\n");
}

void TestSettingsIniFile::floatsFollowTheLocaleSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("stored");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    // Up to 15 significant digits are written.
    QTest::newRow("point") << english << 44652.8989236111 << QByteArray("44652.8989236111");
    QTest::newRow("comma") << german << 44652.8989236111 << QByteArray("44652,8989236111");
    QTest::newRow("no group separators") << english << 1234567.25 << QByteArray("1234567.25");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounded to 15 significant digits it is written
    // as 0.3.
    QTest::newRow("15 significant digits") << english << 0.1 + 0.2 << QByteArray("0.3");
    // A whole number is written without a decimal separator.
    QTest::newRow("whole number") << german << 45000.0 << QByteArray("45000");
    QTest::newRow("negative") << german << -1.25 << QByteArray("-1,25");
    // Large values use exponent form with the locale's separator.
    QTest::newRow("large") << german << 1.5e20 << QByteArray("1,5e+20");
    // Digits stay ASCII; only the separator is the locale's.
    QTest::newRow("native digits") << arabic << 2.5
                                   << (QByteArray("2") + arabic.decimalPoint().toUtf8() + "5");
}

void TestSettingsIniFile::floatsFollowTheLocaleSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QByteArray, stored);
    IniFile ini(filePath(), locale);
    ini.WriteFloat(QStringLiteral("Options"), QStringLiteral("Show Notes Date Range From Time"), value);
    QCOMPARE(readBytes(filePath()), "[Options]\nShow Notes Date Range From Time=" + stored + "\n");
    const double readBack =
        ini.ReadFloat(QStringLiteral("Options"), QStringLiteral("Show Notes Date Range From Time"), 0.0);
    // A relative tolerance of 1e-14 covers values that 15 digits cannot reproduce exactly; 0.3
    // read back differs from 0.1 + 0.2 by about 5.6e-17.
    QVERIFY2(std::abs(readBack - value) <= std::abs(value) * 1e-14,
             qPrintable(QString::number(readBack, 'g', 17)));
}

void TestSettingsIniFile::floatFromAnotherLocaleReadsAsDefault_data()
{
    QTest::addColumn<QLocale>("writer");
    QTest::addColumn<QLocale>("reader");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("comma read under point") << german << english;
    QTest::newRow("point read under comma") << english << german;
}

void TestSettingsIniFile::floatFromAnotherLocaleReadsAsDefault()
{
    QFETCH(QLocale, writer);
    QFETCH(QLocale, reader);
    const QString key = QStringLiteral("Show Notes Date Range To Time");
    IniFile(filePath(), writer).WriteFloat(QStringLiteral("Options"), key, 44652.5);
    // The text written under the other separator is not a valid number for this locale, so the
    // fallback -1 comes back instead of a misread value.
    QCOMPARE(IniFile(filePath(), reader).ReadFloat(QStringLiteral("Options"), key, -1.0), -1.0);
    // The writer's own locale still reads the value exactly.
    QCOMPARE(IniFile(filePath(), writer).ReadFloat(QStringLiteral("Options"), key, -1.0), 44652.5);
}

void TestSettingsIniFile::unstorableNamesAreRejected_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty key") << "Keys"
                               << "";
    QTest::newRow("key with equals sign") << "Keys"
                                          << "a=b";
    QTest::newRow("key with line break") << "Keys"
                                         << "a\n[Other]";
    QTest::newRow("key with outer blank") << "Keys"
                                          << " a";
    QTest::newRow("key like a section") << "Keys"
                                        << "[a";
    QTest::newRow("empty section") << ""
                                   << "Key";
    QTest::newRow("section with bracket") << "a]b"
                                          << "Key";
    QTest::newRow("section with line break") << "a\rb"
                                             << "Key";
}

void TestSettingsIniFile::unstorableNamesAreRejected()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    writeBytes(filePath(), "[Keys]\nKey=1\n");
    IniFile ini(filePath());
    // The write throws before anything is written, so the file keeps its bytes.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ini.WriteInteger(section, key, 2));
    QCOMPARE(readBytes(filePath()), QByteArray("[Keys]\nKey=1\n"));
}

// Keys of several sections, one given twice, go into one replace of the file, in the order given;
// a change set with nothing in it leaves even a missing file missing.
void TestSettingsIniFile::changeSetIsWrittenAsOneFile()
{
    const QString path = filePath();
    // The German locale makes the float below be written as "1,5".
    IniFile ini(path, QLocale(QLocale::German));
    // An empty change set does not create the file.
    ini.Write(IniChanges());
    QVERIFY(!QFileInfo::exists(path));

    writeBytes(path, "; kept\n[Windows]\nnotes list left = 3\nUnknown=x\n");
    IniChanges changes;
    // The case-insensitive match replaces "notes list left = 3" with the written spelling and
    // value, in the same place.
    changes.WriteInteger(QStringLiteral("Windows"), QStringLiteral("Notes List Left"), 12);
    changes.WriteBool(Config, QStringLiteral("Log"), false);
    changes.WriteString(Config, QStringLiteral("CustomFont"), QStringLiteral(" padded "));
    changes.WriteFloat(QStringLiteral("Options"), QStringLiteral("From"), 1.5);
    // "log" is the same key as "Log" set above. The later change wins, with its value and its
    // spelling, in the place the first change put it.
    changes.WriteInteger(Config, QStringLiteral("log"), 1);
    ini.Write(changes);

    QCOMPARE(readBytes(path), QByteArray("; kept\n[Windows]\nNotes List Left=12\nUnknown=x\n\n"
                                         "[Configuration]\nlog=1\nCustomFont=\" padded \"\n\n"
                                         "[Options]\nFrom=1,5\n"));
    // No temporary file is left next to the settings file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Lumora.ini")});
}

// Every value read from one snapshot comes from the same version of the file.
void TestSettingsIniFile::snapshotKeepsTheFileAsItWas()
{
    const QString path = filePath();
    writeBytes(path, "[Configuration]\nLeft=1\nTop=1\n");
    // Read takes a snapshot of the file; later writes do not change what it returns.
    const IniSnapshot before = IniFile(path).Read();
    IniFile(path).WriteInteger(Config, QStringLiteral("Top"), 2);
    QCOMPARE(before.ReadInteger(Config, QStringLiteral("Left"), 0), 1);
    QCOMPARE(before.ReadInteger(Config, QStringLiteral("Top"), 0), 1);
    QCOMPARE(IniFile(path).Read().ReadInteger(Config, QStringLiteral("Top"), 0), 2);
}

void TestSettingsIniFile::writeKeepsPermissionsAndFollowsLinks()
{
    const QString target = filePath(QStringLiteral("real.ini"));
    const QString link = filePath();
    writeBytes(target, "[Keys]\nA=1\n");
    // Non-default permission bits, checked again after the write.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    QVERIFY(QFile::link(target, link));

    // The write goes through the symbolic link.
    IniFile(link).WriteInteger(QStringLiteral("Keys"), QStringLiteral("B"), 2);

    // The link itself is not replaced by a regular file; the new content lands in the target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("[Keys]\nA=1\nB=2\n"));
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The write keeps the target's permission bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    // Listing with System as well makes the link itself appear, and shows that no temporary file
    // stays behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList({QStringLiteral("Lumora.ini"), QStringLiteral("real.ini")}));
}

void TestSettingsIniFile::unusableFilesReadAsDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("larger than any settings file") << "huge";
    QTest::newRow("one 50 MB line") << "huge line";
}

void TestSettingsIniFile::unusableFilesReadAsDefaults()
{
    QFETCH(QString, kind);
    const QString path = filePath();
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("folder")) {
        // A folder where the file should be.
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0); // opening it the usual way would wait for a writer
    } else if (kind == QLatin1String("huge")) {
        writeBytes(path, "[Keys]\nKey=5\n");
        QFile file(path);
        QVERIFY(file.resize(64LL * 1024 * 1024)); // sparse: costs no disk space
    } else {
        // One line of 50 MB without a line break.
        writeBytes(path, "[Keys]\nKey=" + QByteArray(50 * 1024 * 1024, '7'));
    }
    const IniFile ini(path);
    // Every one of these files reads as if the key were missing.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Keys"), QStringLiteral("Key"), 3), 3);
    QCOMPARE(ini.ReadString(QStringLiteral("Keys"), QStringLiteral("Key"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestSettingsIniFile::writeOverAnUnreadableFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // what the message adds to "Unable to write to <path>"
    QTest::newRow("folder") << "folder"
                            << "";
    QTest::newRow("named pipe") << "fifo"
                                << "";
    QTest::newRow("larger than any settings file") << "huge"
                                                   << ": the file is too large to be a settings file.";
}

// Writing the one key into an empty file would silently throw away whatever the file held.
void TestSettingsIniFile::writeOverAnUnreadableFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = filePath();
    if (kind == QLatin1String("folder")) {
        // Each kind leaves something at the path that cannot be read as a settings file.
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        writeBytes(path, "[Keys]\nKey=5\n");
        QFile file(path);
        QVERIFY(file.resize(64LL * 1024 * 1024));
    }
    const QFileInfo before(path);
    try {
        // The write must throw IniWriteError; reaching QFAIL means it returned normally.
        IniFile(path).WriteInteger(QStringLiteral("Keys"), QStringLiteral("Key"), 6);
        QFAIL("the write did not fail");
    } catch (const IniWriteError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + path + reason);
    }
    const QFileInfo after(path);
    // A refused write changes neither the kind nor the size of what is at the path.
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
}

void TestSettingsIniFile::refusedWriteReportsTheFullPath_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("folder is a file") << "plain-file/Lumora.ini";
    QTest::newRow("missing folder") << "missing/Lumora.ini";
    QTest::newRow("read-only folder") << "read-only/Lumora.ini";
}

void TestSettingsIniFile::refusedWriteReportsTheFullPath()
{
    QFETCH(QString, relativePath);
    // A plain file where a folder is expected, used by the first row.
    writeBytes(filePath(QStringLiteral("plain-file")), "x");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("read-only")));
    // Owner read and search only, so files inside cannot be created.
    QVERIFY(QFile::setPermissions(filePath(QStringLiteral("read-only")), QFile::ReadOwner | QFile::ExeOwner));
    if (relativePath.startsWith(QLatin1String("read-only")) && !permissionBitsStopWrites())
        QSKIP("running as root, which may write into a read-only folder");

    // The error names the full path even when the file was given relative to the current folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Restores the current folder even when a check below fails.
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    try {
        IniFile(relativePath).WriteInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), 1);
        QFAIL("the write did not fail");
    } catch (const IniWriteError &error) {
        // The full path is the current folder joined with the relative path that was given.
        const QString fullPath = QDir::currentPath() + QLatin1Char('/') + relativePath;
        QCOMPARE(error.path(), fullPath);
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + fullPath);
    }
    // The refused write creates nothing at the relative path.
    QVERIFY(!QFileInfo::exists(relativePath));
}

void TestSettingsIniFile::readOnlyFileKeepsEarlierKeys_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("file in a read-only folder") << true;
}

void TestSettingsIniFile::readOnlyFileKeepsEarlierKeys()
{
    QFETCH(bool, readOnlyFolder);
    if (!permissionBitsStopWrites())
        QSKIP("running as root, which may write through permission bits");
    const QString path = filePath();
    IniFile ini(path);
    ini.WriteInteger(Config, QStringLiteral("CustomColor"), 255);
    // Locks either the folder that holds the file or the file itself.
    const QString locked = readOnlyFolder ? m_dir->path() : path;
    const QFile::Permissions previous = QFile::permissions(locked);
    // A locked folder keeps search permission so the file inside stays readable; a locked file
    // keeps only read permission.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner |
                                              (readOnlyFolder ? QFile::ExeOwner : QFile::Permissions())));
    // Restores the permissions so QTemporaryDir can delete the folder.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(locked, previous); });

    // The file exists from the write above, yet the new write is refused.
    QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.WriteInteger(Config, QStringLiteral("CustomFontSize"), 12));
    // The refused write did not empty the file, so the earlier key still reads.
    QCOMPARE(ini.ReadInteger(Config, QStringLiteral("CustomColor"), 0), 255);
    // The refused key is absent, so the default 10 comes back.
    QCOMPARE(ini.ReadInteger(Config, QStringLiteral("CustomFontSize"), 10), 10);
}

QTEST_GUILESS_MAIN(TestSettingsIniFile)
#include "tst_settings_ini_file.moc"
