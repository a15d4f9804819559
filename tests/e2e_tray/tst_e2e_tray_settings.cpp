// The real tray host's settings window on a private X display: the first-run welcome opens it,
// its start-up check box writes the autostart entry for this very host, and Esc takes it back.
#include "tests/e2e/E2eSession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using WindowId = E2eSession::WindowId;
using WindowQuery = E2eSession::WindowQuery;

class TestE2eTraySettings : public QObject
{
    Q_OBJECT

private slots:
    void startupCheckBoxWritesAndEscRemovesEntry();
};

void TestE2eTraySettings::startupCheckBoxWritesAndEscRemovesEntry()
{
    E2eSession session(E2eSession::Options{.withTray = true});
    QVERIFY2(session.isReady(), qPrintable(session.errorString()));
    QProcess *host = session.startProgram(QStringLiteral("Lumora"));
    QVERIFY2(host, qPrintable(session.errorString()));
    const WindowQuery settingsQuery{host->processId(), QStringLiteral("^Pindra Settings$"), {}};
    const WindowId settings = session.waitForWindow(settingsQuery);
    QVERIFY2(settings, qPrintable(session.errorString()));
    const std::optional<QRect> geometry = session.windowGeometry(settings);
    QVERIFY(geometry);
    QCOMPARE(geometry->size(), QSize(409, 324));

    // The settings folder is <config>/Velmoth/Pindra/, the entry <config>/autostart/Pindra.desktop.
    const QString entry =
        QDir::cleanPath(session.configPath() + QStringLiteral("../../autostart/Pindra.desktop"));
    QVERIFY(!QFileInfo::exists(entry));

    // The start-up check box: the settings group at 0,3, its options group at 13,203, the box at 16,52.
    const QPoint checkBox = geometry->topLeft() + QPoint(13 + 16 + 7, 3 + 203 + 52 + 8);
    QVERIFY2(session.click(checkBox.x(), checkBox.y()), qPrintable(session.errorString()));
    QVERIFY2(E2eSession::waitUntil([&] { return QFileInfo::exists(entry); }), "no autostart entry written");
    const QString hostPath = QFileInfo(E2eSession::programPath(QStringLiteral("Lumora"))).canonicalFilePath();
    const std::optional<QByteArray> content = session.readFile(entry);
    QVERIFY(content);
    QCOMPARE(*content, QByteArray("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Pindra\n"
                                  "Exec=\"" +
                                  hostPath.toUtf8() +
                                  "\"\n"
                                  "X-GNOME-Autostart-enabled=true\n"));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty())
        QCOMPARE(QProcess::execute(validator, {entry}), 0);

    // Esc is Cancel: nothing was stored, so loading clears the box, the entry goes, the window hides.
    QVERIFY2(session.key(settings, QStringLiteral("Escape")), qPrintable(session.errorString()));
    QVERIFY2(E2eSession::waitUntil([&] { return !QFileInfo::exists(entry); }), "the autostart entry stayed");
    QVERIFY2(session.waitForNoWindow(settingsQuery), qPrintable(session.errorString()));
    QCOMPARE(host->state(), QProcess::Running);
}

QTEST_MAIN(TestE2eTraySettings)
#include "tst_e2e_tray_settings.moc"
