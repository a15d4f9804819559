// The tray host with a dialog library beside it: "Settings...", "Select..." and OK put the file
// the library answers with into the settings file as the alarm sound.
//
// The settings window's controls are widgets without X windows of their own, so they are
// clicked at their places in the window (a fixed 409 x 324 client area without a window
// manager's frame). A click that misses "Select...", or a binding that never calls the library,
// fails the test.
#include "common/settings/IniFile.h"
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace pindra;

using WindowId = E2eSession::WindowId;
using WindowQuery = E2eSession::WindowQuery;

namespace {

const QString HostCaption = QStringLiteral("^Pindra Tray Application$");
const QString SettingsCaption = QStringLiteral("^Pindra Settings$");

// Centres of the described controls in the settings window's client area: ButtonSel sits at
// 290,46 in GroupBox1 (13,119) in GroupBoxSettings (0,3); ButtonOk at 235,296; both 81 x 23.
const QPoint ButtonSelCentre(0 + 13 + 290 + 40, 3 + 119 + 46 + 11);
const QPoint ButtonOkCentre(235 + 40, 296 + 11);

// The keys the settings window writes on OK, in its order.
const QStringList ConfigurationKeys{QStringLiteral("Log"),
                                    QStringLiteral("AutoRun"),
                                    QStringLiteral("CustomColor"),
                                    QStringLiteral("CustomFontSize"),
                                    QStringLiteral("CustomFontColor"),
                                    QStringLiteral("CustomFont"),
                                    QStringLiteral("CustomFontBold"),
                                    QStringLiteral("CustomFontItalic"),
                                    QStringLiteral("AlertFile"),
                                    QStringLiteral("CustomHours"),
                                    QStringLiteral("CustomMinutes")};

bool copyInto(const QString &file, const QString &folder, const QString &name)
{
    const QString target = folder + QLatin1Char('/') + name;
    return QFile::copy(file, target) &&
           QFile::setPermissions(target, QFile::permissions(file) | QFileDevice::ExeOwner);
}

} // namespace

class TestE2eSettingsSound : public QObject
{
    Q_OBJECT

private slots:
    void selectTakesTheLibrarysFileIntoSettings();
};

void TestE2eSettingsSound::selectTakesTheLibrarysFileIntoSettings()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    // The programs with the stand-in library in their own folder, where the host looks first.
    QTemporaryDir programs;
    QVERIFY(programs.isValid());
    QVERIFY(copyInto(E2eSession::programPath(QStringLiteral("Lumora")), programs.path(),
                     QStringLiteral("Lumora")));
    QVERIFY(copyInto(E2eSession::programPath(QStringLiteral("Pindra")), programs.path(),
                     QStringLiteral("Pindra")));
    QVERIFY(QFile::copy(QStringLiteral(KESTRIX_STANDIN_COMPLETE),
                        programs.filePath(QStringLiteral("libKestrix.so"))));

    const QString sound = session.homePath() + QStringLiteral("Music/bell tone.wav");
    QVERIFY(QDir().mkpath(session.homePath() + QStringLiteral("Music")));
    QFile soundFile(sound);
    QVERIFY(soundFile.open(QIODevice::WriteOnly));
    soundFile.close();
    const QString libraryLog = session.homePath() + QStringLiteral("kestrix-calls.log");
    session.setEnvironmentVariable(QStringLiteral("KESTRIX_STANDIN_ANSWER"), sound);
    session.setEnvironmentVariable(QStringLiteral("KESTRIX_STANDIN_LOG"), libraryLog);
    // Not a first run, so that only the menu opens the settings window.
    QVERIFY(QDir().mkpath(session.configPath()));
    const QString settingsFile = session.configPath() + QStringLiteral("Lumora.ini");
    IniFile(settingsFile).WriteInteger("NoteCount", "Current", 0);

    QProcess *host = session.startProgram(programs.filePath(QStringLiteral("Lumora")));
    QVERIFY2(host, qPrintable(session.errorString()));
    const qint64 hostPid = host->processId();
    const WindowQuery splash{hostPid, HostCaption, {}};
    QVERIFY2(session.waitForWindow(splash) && session.waitForNoWindow(splash),
             qPrintable(session.errorString()));
    const WindowId icon = session.waitForWindow({hostPid, QStringLiteral("^$"), {}});
    QVERIFY2(icon, qPrintable(session.errorString()));
    const std::optional<QRect> iconGeometry = session.windowGeometry(icon);
    QVERIFY(iconGeometry);

    // "Settings...": the third item from the bottom of the icon's menu.
    QVERIFY(session.click(iconGeometry->center().x(), iconGeometry->center().y(), 3));
    WindowId menu = 0;
    QVERIFY2(E2eSession::waitUntil([&] {
                 const QList<WindowId> windows = session.windows(WindowQuery::byPid(hostPid));
                 const auto other = std::find_if(windows.begin(), windows.end(),
                                                 [&](WindowId window) { return window != icon; });
                 menu = other == windows.end() ? 0 : *other;
                 return menu != 0;
             }),
             "the menu did not open");
    QVERIFY(session.key(menu, QStringLiteral("Up Up Up Return")));
    const WindowId settings = session.waitForWindow({hostPid, SettingsCaption, {}});
    QVERIFY2(settings, qPrintable(session.errorString()));
    const std::optional<QRect> window = session.windowGeometry(settings);
    QVERIFY(window);

    const QPoint select = window->topLeft() + ButtonSelCentre;
    QVERIFY(session.click(select.x(), select.y(), 1));
    const bool libraryAsked = E2eSession::waitUntil(
        [&] { return session.readFile(libraryLog).value_or(QByteArray()).contains("Kestrix_OpenDialog"); },
        5000);
    QVERIFY2(libraryAsked, "\"Select...\" did not reach the dialog library");
    QCOMPARE(session.readFile(libraryLog).value_or(QByteArray()), QByteArray("Kestrix_OpenDialog\n"));

    const QPoint ok = window->topLeft() + ButtonOkCentre;
    QVERIFY(session.click(ok.x(), ok.y(), 1));
    QVERIFY2(E2eSession::waitUntil([&] {
                 return IniFile(settingsFile).ReadString("Configuration", "AlertFile", QString()) == sound;
             }),
             "OK did not store the chosen sound");
    const IniFile stored(settingsFile);
    for (const QString &key : ConfigurationKeys)
        QVERIFY2(stored.ReadString(QStringLiteral("Configuration"), key, QStringLiteral("<missing>")) !=
                     QLatin1String("<missing>"),
                 qPrintable(key));
    QVERIFY(session.waitForNoWindow({hostPid, SettingsCaption, {}}));
    QCOMPARE(host->state(), QProcess::Running);
}

QTEST_MAIN(TestE2eSettingsSound)
#include "tst_e2e_settings_sound.moc"
