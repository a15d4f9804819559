/*
 * Checks the path helpers against a private temporary sandbox. HOME and XDG_CONFIG_HOME point
 * inside it, so the configuration folder, the documents folder, the settings file names under
 * Velmoth/Pindra and the notes folder can be compared with known paths. init removes the config
 * folder and the Pindra notes folder before each test, so every test sees whether the helpers
 * create the folders themselves.
 */
#include "common/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pindra;

// Points the configuration and documents folders into a private temporary folder, whatever the
// environment the test was started in.
class TestPathsFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void specialFolders();
    void specialFolderWithoutTrailingSeparator_data();
    void specialFolderWithoutTrailingSeparator();
    void settingsFileNameFor_data();
    void settingsFileNameFor();
    void settingsFileOfTheRunningProgram();
    void sharedSettingsFile();
    void notesFolder();
    void deletedFoldersAreMadeAgain();
    void uncreatableFolderIsStillReturned();

private:
    // settingsFolder ends in a slash, so a file name can be appended to it directly.
    QString configHome() const { return sandbox.path() + QStringLiteral("/config"); }
    QString documents() const { return sandbox.path() + QStringLiteral("/home/Documents"); }
    QString settingsFolder() const { return configHome() + QStringLiteral("/Velmoth/Pindra/"); }

    QTemporaryDir sandbox;
};

void TestPathsFolders::initTestCase()
{
    QVERIFY(sandbox.isValid());
    // HOME is set once for the whole run, and the documents folder under it is made here once.
    // init removes only its Pindra subfolder.
    qputenv("HOME", QFile::encodeName(sandbox.path() + QStringLiteral("/home")));
    QVERIFY(QDir().mkpath(documents()));
}

void TestPathsFolders::init()
{
    // XDG_CONFIG_HOME is set again before each test because some tests point it elsewhere, such as
    // the trailing-separator and uncreatable-folder tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    QDir(configHome()).removeRecursively();
    QDir(documents() + QStringLiteral("/Pindra")).removeRecursively();
}

void TestPathsFolders::specialFolders()
{
    QCOMPARE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), configHome());
    QCOMPARE(GetSpecialFolderPath(CSIDL_PERSONAL), documents());
    // Any other folder id, including 0, -1 and 26, gives an empty string.
    QCOMPARE(GetSpecialFolderPath(0), QString());
    QCOMPARE(GetSpecialFolderPath(-1), QString());
    QCOMPARE(GetSpecialFolderPath(26), QString()); // the roaming application data is not one of ours
}

void TestPathsFolders::specialFolderWithoutTrailingSeparator_data()
{
    QTest::addColumn<QString>("configuredSuffix");
    QTest::newRow("one trailing slash") << "/";
    QTest::newRow("two trailing slashes") << "//";
}

void TestPathsFolders::specialFolderWithoutTrailingSeparator()
{
    QFETCH(QString, configuredSuffix);
    // A configured folder with one or two trailing slashes comes back without them, and the
    // settings path built from it has no doubled slash.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome() + configuredSuffix));
    QCOMPARE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), configHome());
    QCOMPARE(SettingsFileNameFor(QStringLiteral("/x/Lumora")),
             settingsFolder() + QStringLiteral("Lumora.ini"));
}

void TestPathsFolders::settingsFileNameFor_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settingsName");

    QTest::newRow("no extension") << "/opt/pindra/bin/Lumora"
                                  << "Lumora.ini";
    QTest::newRow("note program") << "/opt/pindra/bin/Pindra"
                                  << "Pindra.ini";
    QTest::newRow("one extension") << "/x/Lumora.exe"
                                   << "Lumora.ini";
    // Only the text after the last dot of the file name goes. Dots in folder names are left alone,
    // and a name without a dot is kept whole.
    QTest::newRow("two dots: only the last extension goes") << "/x/a.b.exe"
                                                            << "a.b.ini";
    QTest::newRow("dot in a folder name does not count") << "/opt/app.d/Pindra"
                                                         << "Pindra.ini";
    QTest::newRow("dots in folder and name") << "/opt/app.d/a.b.exe"
                                             << "a.b.ini";
    QTest::newRow("file name without folder") << "Lumora.exe"
                                              << "Lumora.ini";
    // A trailing dot is removed as an empty extension.
    QTest::newRow("trailing dot") << "/x/Pindra."
                                  << "Pindra.ini";
    QTest::newRow("renamed copy keeps its own name") << "/tmp/MyNotes"
                                                     << "MyNotes.ini";
}

void TestPathsFolders::settingsFileNameFor()
{
    QFETCH(QString, executable);
    QFETCH(QString, settingsName);
    QCOMPARE(SettingsFileNameFor(executable), settingsFolder() + settingsName);
    // Asking for the file name also creates the settings folder.
    QVERIFY(QFileInfo(settingsFolder()).isDir());
}

void TestPathsFolders::settingsFileOfTheRunningProgram()
{
    const QString settingsFile = GetSettingsFileName();
    // The running program's settings file is named after this test executable.
    QCOMPARE(settingsFile, settingsFolder() + QStringLiteral("tst_paths_folders.ini"));
    QVERIFY(QFileInfo(settingsFolder()).isDir());
    QVERIFY(!settingsFile.contains(QStringLiteral("//")));
}

void TestPathsFolders::sharedSettingsFile()
{
    const QString shared = GetSharedSettingsFileName();
    // The shared settings file is Lumora.ini in the same folder, not a file named after this
    // program.
    QCOMPARE(shared, settingsFolder() + QStringLiteral("Lumora.ini"));
    QVERIFY(shared.endsWith(QStringLiteral("/Velmoth/Pindra/Lumora.ini")));
    QVERIFY(QFileInfo(settingsFolder()).isDir());
}

void TestPathsFolders::notesFolder()
{
    const QString folder = GetNotesFolder();
    QCOMPARE(folder, documents() + QStringLiteral("/Pindra/"));
    QVERIFY(!folder.endsWith(QStringLiteral("//")));
    QVERIFY(QFileInfo(folder).isDir());
}

void TestPathsFolders::deletedFoldersAreMadeAgain()
{
    const QString notes = GetNotesFolder();
    const QString settingsFile = GetSettingsFileName();
    // Both folders are removed after their first use. Calling the helpers again must return the
    // same paths and make the folders again.
    QVERIFY(QDir(notes).removeRecursively());
    QVERIFY(QDir(configHome() + QStringLiteral("/Velmoth")).removeRecursively());

    QCOMPARE(GetNotesFolder(), notes);
    QCOMPARE(GetSettingsFileName(), settingsFile);
    QVERIFY(QFileInfo(notes).isDir());
    QVERIFY(QFileInfo(settingsFolder()).isDir());
}

void TestPathsFolders::uncreatableFolderIsStillReturned()
{
    // A plain file where a folder should go: creating the settings folder fails.
    const QString blocker = sandbox.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A regular file as XDG_CONFIG_HOME makes creating Velmoth/Pindra beneath it fail. The path is
    // still expected back, and the file itself is left as it was.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));

    QCOMPARE(GetSettingsFileName(), blocker + QStringLiteral("/Velmoth/Pindra/tst_paths_folders.ini"));
    QVERIFY(QFileInfo(blocker).isFile());
}

QTEST_GUILESS_MAIN(TestPathsFolders)
#include "tst_paths_folders.moc"
