// A real note on a private X display, seen and operated through the desktop's accessibility bus
// the way a screen reader's user does: its controls are listed with their names, and its Red
// button, found by its name and pressed through its action, gives the note the red paper colour.
#include "common/settings/IniFile.h"
#include "tests/accessibility/AccessibilityBus.h"
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace pindra;

class TestE2eAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noteControlsAreNamedOnTheBus();
    void redButtonPressedByNameMakesTheNoteRed();

private:
    QString m_python;
    std::unique_ptr<E2eSession> m_session;
    qint64 m_notePid = 0;
};

namespace {

const QString Script = QStringLiteral(PINDRA_SOURCE_DIR "/tests/accessibility/atspi_do_action.py");
// The script's exit code when pyatspi cannot be imported.
constexpr int PyatspiMissing = 4;

// The system's python3 first: pyatspi comes as a distribution package, which another python3
// earlier on the PATH (a version manager's) cannot import. Empty when none can.
QString PythonWithPyatspi()
{
    for (const QString &python :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (python.isEmpty() || !QFileInfo(python).isExecutable())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

// The paper colours the note's parameters files hold now.
QList<int> ParameterColors(const E2eSession &session)
{
    QList<int> colors;
    const QDir notes(session.notesPath());
    for (const QString &name : notes.entryList({QStringLiteral("*.npm")}, QDir::Files))
        colors.append(IniFile(notes.filePath(name))
                          .ReadInteger(QStringLiteral("Parameters"), QStringLiteral("Color"), -1));
    return colors;
}

struct ScriptRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs the script against the program with that pid; the script waits for the control itself.
ScriptRun RunScript(const QString &python, const E2eSession &session, qint64 pid,
                    const QStringList &arguments)
{
    QProcess script;
    script.setProcessEnvironment(session.environment());
    script.start(python, QStringList{Script, QString::number(pid)} + arguments +
                             QStringList{QStringLiteral("--timeout"), QStringLiteral("20")});
    ScriptRun run;
    run.finished = E2eSession::waitUntil([&] { return script.state() == QProcess::NotRunning; }, 60000);
    if (!run.finished)
        script.kill();
    script.waitForFinished(5000);
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.output = QString::fromLocal8Bit(script.readAllStandardOutput() + script.readAllStandardError());
    return run;
}

// The roles, as AT-SPI names them, of the objects a user operates.
const QStringList OperatedRoles{QStringLiteral("check box"),     QStringLiteral("push button"),
                                QStringLiteral("toggle button"), QStringLiteral("slider"),
                                QStringLiteral("text"),          QStringLiteral("spin button"),
                                QStringLiteral("combo box"),     QStringLiteral("link")};

} // namespace

void TestE2eAccessibility::initTestCase()
{
    QString missing;
    if (!AccessibilityBus::toolsInstalled(&missing))
        QSKIP(qPrintable(QStringLiteral("the accessibility bus cannot run here, missing: %1 "
                                        "(scripts/install-deps.sh installs them)")
                             .arg(missing)));
    m_python = PythonWithPyatspi();
    if (m_python.isEmpty())
        QSKIP("python3 with pyatspi is missing (scripts/install-deps.sh installs python3-pyatspi)");
}

void TestE2eAccessibility::init()
{
    m_session = std::make_unique<E2eSession>();
    QVERIFY2(m_session->isReady(), qPrintable(m_session->errorString()));
    AccessibilityBus bus(*m_session);
    QVERIFY2(bus.start(), qPrintable(bus.errorString()));
    const auto started = m_session->startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(started.window != 0, qPrintable(m_session->errorString()));
    m_notePid = started.process->processId();
}

void TestE2eAccessibility::cleanup()
{
    m_session.reset();
}

// What a screen reader lists for the note: every control named, the type buttons by colour.
void TestE2eAccessibility::noteControlsAreNamedOnTheBus()
{
    const ScriptRun run =
        RunScript(m_python, *m_session, m_notePid, {QStringLiteral("Red"), QStringLiteral("--list")});
    if (run.exitCode == PyatspiMissing)
        QSKIP("python3 cannot import pyatspi");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));

    QStringList names;
    QStringList unnamed;
    for (const QString &line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QString role = line.section(u'\t', 0, 0);
        const QString name = line.section(u'\t', 1);
        if (!OperatedRoles.contains(role))
            continue;
        names.append(name);
        if (name.trimmed().isEmpty())
            unnamed.append(role);
    }
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(QStringLiteral("unnamed: %1\n%2").arg(unnamed.join(u','), run.output)));
    const QStringList expected{QStringLiteral("Yellow"),     QStringLiteral("Green"),
                               QStringLiteral("Red"),        QStringLiteral("Custom"),
                               QStringLiteral("Alarm mode"), QStringLiteral("Close"),
                               QStringLiteral("Note's age"), QStringLiteral("Note text")};
    for (const QString &name : expected)
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" missing in\n") + run.output));
}

void TestE2eAccessibility::redButtonPressedByNameMakesTheNoteRed()
{
    // A new note is yellow; its parameters are written at its first type change.
    QVERIFY(!ParameterColors(*m_session).contains(255));

    const ScriptRun run = RunScript(
        m_python, *m_session, m_notePid,
        {QStringLiteral("Red"), QStringLiteral("Toggle"), QStringLiteral("Press"), QStringLiteral("Click")});
    if (run.exitCode == PyatspiMissing)
        QSKIP("python3 cannot import pyatspi");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));

    QVERIFY2(E2eSession::waitUntil([&] { return ParameterColors(*m_session) == QList<int>{255}; }),
             qPrintable(QStringLiteral("colours in the parameters files: %1").arg([&] {
                 QStringList texts;
                 for (int color : ParameterColors(*m_session))
                     texts.append(QString::number(color));
                 return texts.join(QStringLiteral(", "));
             }())));
}

QTEST_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"
