// Which Qt platform the programs ask for, from the session's environment.
#include "common/gui/QtPlatformChoice.h"

#include <QTest>

using namespace pindra;

class TestQtPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void choiceReachesTheEnvironment();
};

// Each variable is given as NAME=value; an empty expected value means no platform is requested and
// Qt chooses.
void TestQtPlatformChoice::choice_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QByteArray>("expected");   // empty: Qt chooses

    const QByteArray onX("xcb");
    const QByteArray onXThenWayland("xcb;wayland");
    QTest::newRow("X session") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << onX;
    QTest::newRow("Wayland session with XWayland")
        << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}
        << onXThenWayland;
    // Wayland without an X display gives no choice; a user's QT_QPA_PLATFORM is left alone, but an
    // empty one counts as unset.
    QTest::newRow("Wayland session without XWayland")
        << QStringList{"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << QByteArray();
    QTest::newRow("user chose Wayland")
        << QStringList{"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"} << QByteArray();
    QTest::newRow("user chose offscreen")
        << QStringList{"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"} << QByteArray();
    QTest::newRow("empty choice counts as none")
        << QStringList{"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-1", "QT_QPA_PLATFORM="} << onXThenWayland;
    // An empty DISPLAY counts as no X display, so Wayland alone gives no choice.
    QTest::newRow("empty X display") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
    QTest::newRow("no display at all") << QStringList{} << QByteArray();
}

// The environment is built from scratch, so nothing from the test process leaks in; section('=',
// 1) keeps all text after the first "=", so "QT_QPA_PLATFORM=" gives an empty value.
void TestQtPlatformChoice::choice()
{
    QFETCH(QStringList, variables);
    QFETCH(QByteArray, expected);

    QProcessEnvironment environment;
    for (const QString &variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QCOMPARE(QtPlatformFor(environment), expected);
}

// ChooseQtPlatform reads and writes the process environment: with both displays and no choice it
// sets "xcb;wayland", and a user's own choice is kept.
void TestQtPlatformChoice::choiceReachesTheEnvironment()
{
    qputenv("DISPLAY", ":5");
    qputenv("WAYLAND_DISPLAY", "wayland-5");
    qunsetenv("QT_QPA_PLATFORM");
    ChooseQtPlatform();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));

    qputenv("QT_QPA_PLATFORM", "wayland");
    ChooseQtPlatform();
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
}

// No application object, since the platform must be chosen before one exists.
QTEST_APPLESS_MAIN(TestQtPlatformChoice)
#include "tst_qt_platform_choice.moc"
