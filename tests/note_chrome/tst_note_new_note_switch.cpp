/*
 * Checks NewNoteSwitch, which starts a fresh copy of this program through the replaceable program
 * starter when it gets the new-note request value 14. The switch acts as a toggle: a 14 while
 * armed starts a note and disarms it, while a 14 while disarmed starts nothing and arms it again,
 * as does any other value. Each test swaps the starter for a recording lambda, and cleanup puts
 * the real one back.
 */
#include "common/system/ProcessLauncher.h"
#include "note/NewNoteSwitch.h"

#include <QTest>

using namespace pindra;

class TestNewNoteSwitch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void startsOneNotePerArmedRequest_data();
    void startsOneNotePerArmedRequest();
    void startsThisProgramWithoutArguments();
};

void TestNewNoteSwitch::cleanup()
{
    // Undoes the replacement made in the test, so a lambda capturing that test's locals is not
    // left in place for the next test.
    ProgramStarterSeam().restore();
}

void TestNewNoteSwitch::startsOneNotePerArmedRequest_data()
{
    QTest::addColumn<QList<qint64>>("messages");
    QTest::addColumn<int>("starts");

    // Trace: the first 14 starts and disarms, the second re-arms without starting, and the third
    // starts again, giving 2.
    QTest::newRow("14, 14, 14") << QList<qint64>{14, 14, 14} << 2;
    QTest::newRow("14, 0, 14") << QList<qint64>{14, 0, 14} << 2;
    QTest::newRow("14, 14") << QList<qint64>{14, 14} << 1;
    QTest::newRow("other values only") << QList<qint64>{0, 1, 13, 15, -14} << 0;
    QTest::newRow("re-armed by any other value") << QList<qint64>{14, 7, 14, 14, 99, 14} << 3;
}

void TestNewNoteSwitch::startsOneNotePerArmedRequest()
{
    QFETCH(QList<qint64>, messages);
    QFETCH(int, starts);

    int started = 0;
    ProgramStarterSeam().replace([&](const QString &, const QStringList &) {
        ++started;
        return true;
    });
    NewNoteSwitch noteSwitch;
    for (qint64 wParam : messages)
        noteSwitch.HandleNewNoteMessage(wParam);
    QCOMPARE(started, starts);
}

void TestNewNoteSwitch::startsThisProgramWithoutArguments()
{
    QString program;
    QStringList arguments{QStringLiteral("unset")};
    ProgramStarterSeam().replace([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return false; // a failed start is not reported and still disarms the switch
    });
    NewNoteSwitch noteSwitch;
    noteSwitch.HandleNewNoteMessage(NewNoteRequest);
    // The program started is this test executable's own path, with an empty argument list
    // replacing the "unset" marker.
    QCOMPARE(program, QCoreApplication::applicationFilePath());
    QVERIFY(arguments.isEmpty());
    QVERIFY(!noteSwitch.NewNoteToggle());
}

QTEST_GUILESS_MAIN(TestNewNoteSwitch)
#include "tst_note_new_note_switch.moc"
