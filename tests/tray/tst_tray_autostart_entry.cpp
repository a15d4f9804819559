// The autostart entry that starts the tray host at log-in: its Exec quoting, its content, and
// writing and removing the file.
#include "tray/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty bytes, which never equals generated entry content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// init runs before each slot, so every slot starts with no autostart folder and nothing in its
// place.
class TestAutostartEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void execValueQuotesAndEscapes_data();
    void execValueQuotesAndEscapes();
    void entryHasTheKeysOfAnApplication();
    void writtenEntryPassesTheValidator();
    void writeCreatesTheFolderAndReplacesTheEntry();
    void removeDeletesTheEntryAndToleratesNone();
    void unwritableFolderIsReported();
};

void TestAutostartEntry::init()
{
    // The folder is found from the entry's path, so clearing it also removes any leftover entry.
    QDir(QFileInfo(AutostartEntryPath()).path()).removeRecursively();
    QFile::remove(QFileInfo(AutostartEntryPath()).path()); // a test may leave a file in the folder's place
}

// What the Exec line holds, as the characters stand in the file.
void TestAutostartEntry::execValueQuotesAndEscapes_data()
{
    // The expected values are raw strings, so every backslash shown is a character in the file.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain") << R"(/usr/bin/Lumora)"
                           << R"("/usr/bin/Lumora")";
    QTest::newRow("space") << R"(/opt/my apps/Lumora)"
                           << R"("/opt/my apps/Lumora")";
    // A double quote, dollar or backtick gets two backslashes before it; for example, a"b becomes
    // a\\"b.
    QTest::newRow("double quote") << R"(/opt/a"b/Lumora)"
                                  << R"("/opt/a\\"b/Lumora")";
    QTest::newRow("dollar") << R"(/opt/$HOME/Lumora)"
                            << R"("/opt/\\$HOME/Lumora")";
    QTest::newRow("backtick") << R"(/opt/`x`/Lumora)"
                              << R"("/opt/\\`x\\`/Lumora")";
    // A backslash turns into four backslashes.
    QTest::newRow("backslash") << R"(/opt/a\b/Lumora)"
                               << R"("/opt/a\\\\b/Lumora")";
    // A percent sign is doubled so that %f is not taken as a field code.
    QTest::newRow("percent, not a field code") << R"(/opt/100%f/Lumora)"
                                               << R"("/opt/100%%f/Lumora")";
    QTest::newRow("single quote needs nothing") << R"(/opt/it's/Lumora)"
                                                << R"("/opt/it's/Lumora")";
    QTest::newRow("all at once") << R"(/a b/"q"$v\w/Lumora)"
                                 << R"("/a b/\\"q\\"\\$v\\\\w/Lumora")";
    // A real line break in the path becomes the two characters backslash and n.
    QTest::newRow("line break") << QStringLiteral("/opt/a\nb/Lumora") << R"("/opt/a\nb/Lumora")";
    // Non-ASCII characters are kept as they are.
    QTest::newRow("not ASCII") << QStringLiteral("/home/zo\u00eb/Lumora")
                               << QStringLiteral("\"/home/zo\u00eb/Lumora\"");
}

void TestAutostartEntry::execValueQuotesAndEscapes()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(DesktopEntryExecValue(program), exec);
    // The same value, encoded as UTF-8, must stand on a line of its own in the full entry.
    QVERIFY(AutostartEntryContent(program).contains("\nExec=" + exec.toUtf8() + "\n"));
}

void TestAutostartEntry::entryHasTheKeysOfAnApplication()
{
    // The whole entry is compared byte for byte, so the key order and the final newline are fixed.
    QCOMPARE(AutostartEntryContent(QStringLiteral("/usr/bin/Lumora")),
             QByteArray("[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Pindra\n"
                        "Exec=\"/usr/bin/Lumora\"\n"
                        "X-GNOME-Autostart-enabled=true\n"));
    // The entry lives under GenericConfigLocation, in autostart/Pindra.desktop.
    QCOMPARE(AutostartEntryPath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                       QStringLiteral("/autostart/Pindra.desktop"));
}

void TestAutostartEntry::writtenEntryPassesTheValidator()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed; the entry's syntax is not checked by it");
    // This path mixes every character that needs escaping; an empty string means the write
    // succeeded.
    QCOMPARE(WriteAutostartEntry(QStringLiteral(R"(/a b/"q"$v`c`\w/100%/Lumora)")), QString());
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {AutostartEntryPath()});
    // Waits up to 30 seconds for the validator to finish.
    QVERIFY(process.waitForFinished(30000));
    const QByteArray output = process.readAll();
    // Success requires exit code 0 and no "error" anywhere in the merged output; warnings are
    // allowed.
    QVERIFY2(process.exitCode() == 0 && !output.contains("error"), output.constData());
}

void TestAutostartEntry::writeCreatesTheFolderAndReplacesTheEntry()
{
    // The folder must not exist yet, so this write has to create it.
    QVERIFY(!QFileInfo::exists(QFileInfo(AutostartEntryPath()).path()));
    QCOMPARE(WriteAutostartEntry(QStringLiteral("/old/Lumora")), QString());
    QCOMPARE(ReadAll(AutostartEntryPath()), AutostartEntryContent(QStringLiteral("/old/Lumora")));
    // Writing again replaces the earlier entry's content in full.
    QCOMPARE(WriteAutostartEntry(QStringLiteral("/new/Lumora")), QString());
    QCOMPARE(ReadAll(AutostartEntryPath()), AutostartEntryContent(QStringLiteral("/new/Lumora")));
    // Nothing but the entry is left in the folder: the write went through no stray file.
    QCOMPARE(QDir(QFileInfo(AutostartEntryPath()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Pindra.desktop")});
}

void TestAutostartEntry::removeDeletesTheEntryAndToleratesNone()
{
    // Removing with neither folder nor file present still reports success, as does removing twice
    // in a row.
    QCOMPARE(RemoveAutostartEntry(), QString()); // neither folder nor file
    QCOMPARE(WriteAutostartEntry(QStringLiteral("/usr/bin/Lumora")), QString());
    QCOMPARE(RemoveAutostartEntry(), QString());
    QVERIFY(!QFileInfo::exists(AutostartEntryPath()));
    QCOMPARE(RemoveAutostartEntry(), QString());

    // A link whose target is gone is still an entry the desktop would find.
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/Pindra.desktop"), AutostartEntryPath()));
    QCOMPARE(RemoveAutostartEntry(), QString());
    QVERIFY(!QFileInfo(AutostartEntryPath()).isSymLink());
}

void TestAutostartEntry::unwritableFolderIsReported()
{
    // A file in the folder's place refuses the write even to root.
    const QString folder = QFileInfo(AutostartEntryPath()).path();
    // Only the parent is made, so the blocker can take the folder's name as a plain file.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The failure is reported as "Unable to write to" followed by the entry's path.
    QCOMPARE(WriteAutostartEntry(QStringLiteral("/usr/bin/Lumora")),
             QStringLiteral("Unable to write to ") + AutostartEntryPath());
    QCOMPARE(RemoveAutostartEntry(), QString()); // there is no entry to remove
    // The blocker is removed so that it does not outlive the test.
    QVERIFY(QFile::remove(folder));
}

QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "tst_tray_autostart_entry.moc"
