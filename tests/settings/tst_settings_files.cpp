// The typed homes of Lumora.ini and of a note's parameters file: each set of keys keeps the sections,
// keys and value formats that stored files and the other program rely on, and the settings window's
// eleven keys are stored whole or not at all, wherever their save is cut off.
#include "common/settings/HostSettingsFile.h"
#include "common/settings/NoteParametersFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace pindra;

// Each test run gets a fresh temporary folder from init, and filePath names the settings file
// inside it.
class TestSettingsFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void setsKeepTheirKeysAndFormats_data();
    void setsKeepTheirKeysAndFormats();
    void customFontSizeOutsideItsBoundsReadsAsDefault_data();
    void customFontSizeOutsideItsBoundsReadsAsDefault();
    void interruptedConfigurationSaveLeavesOldOrNewKeys_data();
    void interruptedConfigurationSaveLeavesOldOrNewKeys();

private:
    QString filePath() const { return m_dir->filePath(QStringLiteral("Lumora.ini")); }

    // Replaced by init before every run, including each data row, so no row sees files another row
    // left behind.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The helper saves the changed configuration into the file it is given and reports the outcome on
// standard output.
const QString HelperPath = QStringLiteral(PINDRA_TEST_BIN_DIR "/settings_configuration_writer");
// Bounds each helper run; RunWriter ends the whole test binary if the helper is still running
// after this.
constexpr int HelperTimeoutMs = 30000;

// A failed QVERIFY or QCOMPARE here returns only from this helper, so the calling test keeps
// running although it is already marked failed.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unopenable file reads as an empty array, so comparing it with expected bytes fails
// rather than aborting.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What settings_configuration_writer stores, in the order the settings window has always written it.
const QByteArray ChangedConfiguration("[Configuration]\nLog=0\nAutoRun=1\nCustomColor=5649426\n"
                                      "CustomFontSize=12\nCustomFontColor=16711680\nCustomFont=DejaVu Sans\n"
                                      "CustomFontBold=0\nCustomFontItalic=1\nAlertFile=/sounds/bell.ogg\n"
                                      "CustomHours=5\nCustomMinutes=7\n");

// Result of one helper run, parsed by RunWriter from the helper's exit status and its first two
// output lines.
struct WriterRun
{
    bool finished = false; // ended by itself; otherwise killed
    QString outcome;       // "saved" or the error
    long calls = 0;        // file-changing calls the interrupter counted
};

// Runs the helper once with the interrupter preloaded, asking it to act at the given file-changing
// call. The test passes 0 for an uninterrupted run, which must save and report how many calls it
// counted.
WriterRun RunWriter(const QString &file, long interruptAt, const QString &action)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LD_PRELOAD loads the interrupter into the helper ahead of its other libraries.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PINDRA_FILE_CALL_INTERRUPTER));
    // Under AddressSanitizer the interrupter loads before the sanitizer's runtime, which the
    // runtime would otherwise refuse.
    const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Any existing options are kept, joined with ':' only when there were some.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions +
                                                           (sanitizerOptions.isEmpty() ? "" : ":") +
                                                           QStringLiteral("verify_asan_link_order=0"));
    // The number of the file-changing call at which the interrupter acts.
    environment.insert(QStringLiteral("PINDRA_INTERRUPT_AT_CALL"), QString::number(interruptAt));
    // The test passes either "kill" or an error number as text.
    environment.insert(QStringLiteral("PINDRA_INTERRUPT_ACTION"), action);

    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(HelperPath, {file});
    // qFatal ends the whole test binary, because a hung helper leaves nothing meaningful to check.
    if (!helper.waitForFinished(HelperTimeoutMs))
        qFatal("the settings writer did not end");
    WriterRun run;
    // A helper killed by the interrupter ends with a crash exit, so finished is false.
    run.finished = helper.exitStatus() == QProcess::NormalExit;
    const QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'));
    // QStringList::value returns an empty string for a missing line, so a killed helper with no
    // output gives an empty outcome.
    run.outcome = lines.value(0);
    const QString calls = lines.value(1);
    // The second line reads like "calls 42"; mid(6) skips the "calls " prefix. Any other line
    // gives 0.
    run.calls = calls.startsWith(QLatin1String("calls ")) ? calls.mid(6).toLong() : 0;
    return run;
}

} // namespace

void TestSettingsFiles::init()
{
    // Assigning destroys the previous QTemporaryDir, which deletes its folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsFiles::setsKeepTheirKeysAndFormats_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("settings window's defaults")
        << "configuration"
        << QByteArray("[Configuration]\nLog=1\nAutoRun=0\nCustomColor=8388863\nCustomFontSize=10\n"
                      "CustomFontColor=0\nCustomFont=Comic Sans MS\nCustomFontBold=1\nCustomFontItalic=0\n"
                      "AlertFile=alarm.wav\nCustomHours=1\nCustomMinutes=30\n");
    QTest::newRow("note counter") << "note count" << QByteArray("[NoteCount]\nCurrent=3\n");
    QTest::newRow("notes list")
        << "notes list"
        << QByteArray("[Windows]\nNotes List Left=-10\nNotes List Top=20\nNotes List Width=300\n"
                      "Notes List Height=400\n\n[Options]\nShow Notes Date Range From Time=45000.25\n"
                      "Show Notes Date Range To Time=45001.5\nNotes List View By=6\n");
    QTest::newRow("note parameters") << "note parameters" << QByteArray("[Parameters]\nColor=65280\n");
}

// Saved into a new file, read back from it: the keys as peers and stored files know them, and the
// same values again.
void TestSettingsFiles::setsKeepTheirKeysAndFormats()
{
    QFETCH(QString, set);
    QFETCH(QByteArray, stored);
    // The C locale writes floats with a point, which the "notes list" row expects, for example
    // 45000.25.
    IniFile file(filePath(), QLocale::c());
    if (set == QLatin1String("configuration")) {
        // A default-constructed configuration must produce exactly the defaults row, with all
        // eleven keys in their stored order.
        const HostConfiguration saved;
        saved.Save(file);
        const HostConfiguration loaded = HostConfiguration::Load(file.Read());
        QCOMPARE(loaded.custom.font, saved.custom.font);
        QCOMPARE(loaded.custom.color, saved.custom.color);
        QCOMPARE(loaded.alertFile, saved.alertFile);
    } else if (set == QLatin1String("note count")) {
        NoteCountSettings{.current = 3}.Save(file);
        QCOMPARE(NoteCountSettings::Load(file.Read()).current, 3);
    } else if (set == QLatin1String("notes list")) {
        const NotesListSettings saved{.left = -10,
                                      .top = 20,
                                      .width = 300,
                                      .height = 400,
                                      .dateRangeFrom = 45000.25,
                                      .dateRangeTo = 45001.5,
                                      .viewBy = 6};
        saved.Save(file);
        // Load takes a fallback set, used for any key the snapshot lacks.
        const NotesListSettings loaded = NotesListSettings::Load(file.Read(), NotesListSettings{});
        QCOMPARE(loaded.left, saved.left);
        QCOMPARE(loaded.height, saved.height);
        QCOMPARE(loaded.dateRangeTo, saved.dateRangeTo);
        QCOMPARE(loaded.viewBy, saved.viewBy);
    } else {
        NoteParameters{.color = 0x00FF00}.Save(file);
        // The stored value 65280 is the same number as 0x00FF00, written in decimal.
        QCOMPARE(NoteParameters::Load(file.Read()).color, ColorRef(0x00FF00));
    }
    // A byte-for-byte comparison that pins section names, key spelling, key order and the blank
    // line between sections.
    QCOMPARE(ReadBytes(filePath()), stored);
}

void TestSettingsFiles::customFontSizeOutsideItsBoundsReadsAsDefault_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("smallest") << QByteArray("1") << 1;
    QTest::newRow("largest") << QByteArray("500") << 500;
    // Values outside 1 to 500, and values that are not numbers, must read as the default size 10.
    QTest::newRow("zero") << QByteArray("0") << 10;
    QTest::newRow("negative") << QByteArray("-12") << 10;
    QTest::newRow("beyond the largest") << QByteArray("501") << 10;
    QTest::newRow("not a number") << QByteArray("big") << 10;
}

// Both readers bound the size alike: no letter would fit on a note beyond the bounds.
void TestSettingsFiles::customFontSizeOutsideItsBoundsReadsAsDefault()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    // The file holds only this key, so the other keys come from each loader's defaults.
    WriteBytes(filePath(), "[Configuration]\nCustomFontSize=" + stored + "\n");
    const IniSnapshot file = IniFile(filePath()).Read();
    QCOMPARE(HostConfiguration::Load(file).custom.fontSize, expected);
    // The second loader starts from the note defaults, yet it must bound the size the same way.
    QCOMPARE(CustomNoteSettings::Load(file, CustomNoteSettings::NoteDefaults()).fontSize, expected);
}

void TestSettingsFiles::interruptedConfigurationSaveLeavesOldOrNewKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("killed") << "kill";
    // The action is passed as text; this row gives an error number, which the interrupter returns
    // from the call instead of performing it.
    QTest::newRow("refused (EIO)") << "5";
}

// OK or Apply killed or refused at any file-changing call of its save: the file holds the old eleven
// values or the new ones, never some of each; a refused save says so.
void TestSettingsFiles::interruptedConfigurationSaveLeavesOldOrNewKeys()
{
    QFETCH(QString, action);
    const QString path = filePath();
    IniFile seedFile(path);
    // Seeding through Save itself makes the file hold exactly what a default save writes.
    HostConfiguration().Save(seedFile);
    const QByteArray before = ReadBytes(path);

    // The uninterrupted run both proves the save works under the interrupter and counts its
    // file-changing calls, which bounds the loop below.
    const WriterRun whole = RunWriter(path, 0, action);
    QCOMPARE(whole.outcome, QStringLiteral("saved"));
    QCOMPARE(ReadBytes(path), ChangedConfiguration);
    QVERIFY(whole.calls > 0);

    // Interrupts each file-changing call in turn, from the first to the last the full run counted.
    for (long call = 1; call <= whole.calls; ++call) {
        // Removing the whole folder also clears any lock or temporary file a killed helper left
        // behind, so every call starts from the same state.
        QVERIFY(QDir(m_dir->path()).removeRecursively());
        QVERIFY(QDir().mkpath(m_dir->path()));
        WriteBytes(path, before);
        const WriterRun run = RunWriter(path, call, action);
        const QByteArray after = ReadBytes(path);
        // On failure the message names the interrupted call, the total number of calls and the
        // file as it was left.
        QVERIFY2(after == before || after == ChangedConfiguration,
                 qPrintable(QStringLiteral("interrupted at call %1 of %2:\n%3")
                                .arg(call)
                                .arg(whole.calls)
                                .arg(QString::fromUtf8(after))));
        // Only a helper that ended by itself can report a failure; a killed one prints nothing, so
        // only the old-or-new check above applies to it.
        if (run.finished && run.outcome != QLatin1String("saved")) {
            QCOMPARE(after, before);
            // The refusal names the full path of the file.
            QCOMPARE(run.outcome, QStringLiteral("Unable to write to ") + path);
        }
    }
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settings_files.moc"
