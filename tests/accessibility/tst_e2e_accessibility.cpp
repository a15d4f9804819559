// A real note on a private X display, operated through the desktop's accessibility bus the way a
// screen reader's user does: its Red button is found by its name, pressed through its action,
// and the note's parameters take the red paper colour.
#include "common/settings/IniFile.h"
#include "tests/accessibility/AccessibilityBus.h"
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace pindra;

class TestE2eAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void redButtonPressedByNameMakesTheNoteRed();

private:
    QString m_python;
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
ScriptRun DoAction(const QString &python, const E2eSession &session, qint64 pid, const QString &name,
                   const QStringList &actions)
{
    QProcess script;
    script.setProcessEnvironment(session.environment());
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(python, QStringList{Script, QString::number(pid), name} + actions +
                             QStringList{QStringLiteral("--timeout"), QStringLiteral("20")});
    ScriptRun run;
    run.finished = E2eSession::waitUntil([&] { return script.state() == QProcess::NotRunning; }, 60000);
    if (!run.finished)
        script.kill();
    script.waitForFinished(5000);
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.output = QString::fromLocal8Bit(script.readAll());
    return run;
}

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

void TestE2eAccessibility::redButtonPressedByNameMakesTheNoteRed()
{
    E2eSession session;
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    AccessibilityBus bus(session);
    QVERIFY2(bus.start(), qPrintable(bus.errorString()));

    const auto [note, window] = session.startProgramWithWindow(QStringLiteral("Pindra"));
    QVERIFY2(window != 0, qPrintable(session.errorString()));
    // A new note is yellow; its parameters are written at its first type change.
    QVERIFY(!ParameterColors(session).contains(255));

    const ScriptRun run =
        DoAction(m_python, session, note->processId(), QStringLiteral("Red"),
                 {QStringLiteral("Toggle"), QStringLiteral("Press"), QStringLiteral("Click")});
    if (run.exitCode == PyatspiMissing)
        QSKIP("python3 cannot import pyatspi");
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));

    QVERIFY2(E2eSession::waitUntil([&] { return ParameterColors(session) == QList<int>{255}; }),
             qPrintable(QStringLiteral("colours in the parameters files: %1").arg([&] {
                 QStringList texts;
                 for (int color : ParameterColors(session))
                     texts.append(QString::number(color));
                 return texts.join(QStringLiteral(", "));
             }())));
}

QTEST_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"
