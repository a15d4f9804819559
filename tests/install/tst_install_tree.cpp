// `cmake --install` of this build into an empty prefix: only the two programs and their data land
// there, both programs answer from there without a display, and the desktop entry and the AppStream
// metadata pass their validators.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString AppId = QStringLiteral("com.velmoth.Pindra");

struct RunResult
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

RunResult run(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunResult result;
    result.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

} // namespace

class TestInstallTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsOnlyProgramsAndData();
    void programsAnswerWithoutDisplay_data();
    void programsAnswerWithoutDisplay();
    void validatorsAcceptInstalledFiles_data();
    void validatorsAcceptInstalledFiles();
    void launcherActionsAreProgramRequests();

private:
    QTemporaryDir m_root;
    // Inside the root, as a distribution's package has it: <root>/usr.
    QString m_prefix;
};

void TestInstallTree::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_prefix = m_root.filePath(QStringLiteral("usr"));
    // The install overwrites the build folder's list of installed files, which the user may keep
    // to uninstall a real install with; it gets its earlier content back.
    QFile manifest(QStringLiteral(PINDRA_BUILD_DIR "/install_manifest.txt"));
    const bool hadManifest = manifest.open(QIODevice::ReadOnly);
    const QByteArray earlierManifest = hadManifest ? manifest.readAll() : QByteArray();
    manifest.close();
    const RunResult install =
        run(QStringLiteral(PINDRA_CMAKE_COMMAND), {"--install", PINDRA_BUILD_DIR, "--prefix", m_prefix});
    if (!hadManifest)
        manifest.remove();
    else if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
             manifest.write(earlierManifest) < 0)
        QFAIL("could not put the build folder's install_manifest.txt back");
    manifest.close();
    QVERIFY2(install.finished && install.exitCode == 0, qPrintable(install.out + install.err));
}

void TestInstallTree::installsOnlyProgramsAndData()
{
    QStringList files;
    QDirIterator it(m_prefix, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_prefix).relativeFilePath(it.next());
    files.sort();

    QStringList expected{"bin/Lumora",
                         "bin/Pindra",
                         "share/applications/" + AppId + ".desktop",
                         "share/doc/pindra/changelog.gz",
                         "share/doc/pindra/copyright",
                         "share/icons/hicolor/scalable/apps/" + AppId + ".svg",
                         "share/man/man1/Lumora.1.gz",
                         "share/man/man1/Pindra.1.gz",
                         "share/metainfo/" + AppId + ".metainfo.xml"};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    expected.sort();
    // No static library, test, helper, benchmark or fuzz target, nothing else.
    QCOMPARE(files, expected);
}

void TestInstallTree::programsAnswerWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");        // standard output, whole or (ending in "...") its start
    QTest::addColumn<QString>("errorStart"); // the start of standard error; empty: nothing there

    const QString version = QStringLiteral(PINDRA_VERSION);
    QTest::newRow("Lumora --version")
        << "Lumora"
        << "--version" << 0 << "Lumora (Pindra Tray Application) " + version + "\n"
        << "";
    QTest::newRow("Pindra --version") << "Pindra"
                                      << "--version" << 0 << "Pindra " + version + "\n"
                                      << "";
    QTest::newRow("Lumora --help") << "Lumora"
                                   << "--help" << 0 << "Usage: Lumora [options]\n..."
                                   << "";
    QTest::newRow("Pindra --help") << "Pindra"
                                   << "--help" << 0 << "Usage: Pindra [options] [FILE]\n..."
                                   << "";
    QTest::newRow("Lumora, unknown option") << "Lumora"
                                            << "--bogus" << 2 << ""
                                            << "Lumora: Unknown option";
    QTest::newRow("Pindra, unknown option") << "Pindra"
                                            << "--bogus" << 2 << ""
                                            << "Pindra: Unknown option";
}

void TestInstallTree::programsAnswerWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, errorStart);

    // No display of any kind and no platform chosen: a program that made its application object
    // would end on the missing display instead of answering.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    const RunResult result = run(m_prefix + QStringLiteral("/bin/") + program, {argument}, environment);
    QVERIFY2(result.finished, qPrintable(result.err));
    QCOMPARE(result.exitCode, exitCode);
    if (out.endsWith(QLatin1String("...")))
        QVERIFY2(result.out.startsWith(out.chopped(3)), qPrintable(result.out));
    else
        QCOMPARE(result.out, out);
    if (errorStart.isEmpty()) {
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    } else {
        QVERIFY2(result.err.startsWith(errorStart), qPrintable(result.err));
        QVERIFY2(result.err.contains(QLatin1String("\nUsage: ") + program), qPrintable(result.err));
    }
}

void TestInstallTree::validatorsAcceptInstalledFiles_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // "<root>" and "<share>" stand for the folders

    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{"<share>/applications/" + AppId + ".desktop"};
    QTest::newRow("AppStream metadata")
        << "appstreamcli"
        << QStringList{"validate", "--no-net", "<share>/metainfo/" + AppId + ".metainfo.xml"};
    // The metadata, the desktop entry it launches and the icon, as a distribution ships them.
    QTest::newRow("installed tree") << "appstreamcli" << QStringList{"validate-tree", "--no-net", "<root>"};
}

void TestInstallTree::validatorsAcceptInstalledFiles()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);

    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)")));
    arguments.replaceInStrings(QStringLiteral("<root>"), m_root.path());
    arguments.replaceInStrings(QStringLiteral("<share>"), m_prefix + QStringLiteral("/share"));
    const RunResult result = run(path, arguments);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.out + result.err));
}

void TestInstallTree::launcherActionsAreProgramRequests()
{
    QFile entry(m_prefix + QStringLiteral("/share/applications/") + AppId + QStringLiteral(".desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("Actions=NewNote;NotesList;Settings;")));
    QStringList commands;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Exec=")))
            commands << line.mid(5);
    }
    const QStringList expected{"Lumora", "Lumora --new-note", "Lumora --notes-list", "Lumora --settings"};
    QCOMPARE(commands, expected);
    // Each command line is one the installed host takes: asked for help beside it, it answers
    // instead of refusing it (exit status 2).
    for (const QString &command : commands) {
        QStringList arguments = command.split(u' ');
        const QString program = m_prefix + QStringLiteral("/bin/") + arguments.takeFirst();
        const RunResult result = run(program, arguments << QStringLiteral("--help"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(command + u'\n' + result.err));
    }
}

QTEST_GUILESS_MAIN(TestInstallTree)
#include "tst_install_tree.moc"
