// The note counter's arithmetic on the settings file.
#include "common/settings/IniFile.h"
#include "tray/NoteCounter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pindra;

class TestNoteCounter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void changes_data();
    void changes();
    void resetCreatesFileWithOnlyTheCounter();
    void refusedWriteRaisesAndKeepsFile();

private:
    // m_dir lives as long as the test object, so init deletes the file rather than making a new
    // folder.
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Lumora.ini")); }
    // -999 tells a missing key or file apart from a stored zero.
    int current() const { return IniFile(settingsFile()).ReadInteger("NoteCount", "Current", -999); }

    QTemporaryDir m_dir;
};

void TestNoteCounter::init()
{
    QVERIFY(m_dir.isValid());
    // Every row starts without a settings file.
    QFile::remove(settingsFile());
}

// fileText: the file before the changes (empty: no file); steps: '+' one increment, '-' one
// decrement, '0' a reset.
void TestNoteCounter::changes_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("expected");

    QTest::newRow("three up, one down") << QByteArray() << "+++-" << 2;
    QTest::newRow("down at zero stays zero") << QByteArray() << "-" << 0;
    // From 1, three decrements give 0, 0, 0 and one increment gives 1, since a decrement never
    // goes below zero.
    QTest::newRow("more downs than ups") << QByteArray("[NoteCount]\nCurrent=1\n") << "---+" << 1;
    QTest::newRow("reset after ups") << QByteArray() << "++0+" << 1;
    // 0x10 is read as 16, so one decrement gives 15.
    QTest::newRow("hexadecimal by hand") << QByteArray("[NoteCount]\nCurrent=0x10\n") << "-" << 15;
    // The lower-case section and key are still found, and -5 moved down gives 0.
    QTest::newRow("negative by hand, down") << QByteArray("[notecount]\ncurrent=-5\n") << "-" << 0;
    // Both a negative and an unreadable value count as zero before an increment, so each row gives
    // 1.
    QTest::newRow("negative by hand, up") << QByteArray("[NoteCount]\nCurrent=-5\n") << "+" << 1;
    QTest::newRow("garbage by hand, up") << QByteArray("[NoteCount]\nCurrent=many\n") << "+" << 1;
    // At INT_MAX an increment leaves the count unchanged instead of overflowing.
    QTest::newRow("largest count, up")
        << QByteArray("[NoteCount]\nCurrent=2147483647\n") << "+" << 2147483647;
}

void TestNoteCounter::changes()
{
    QFETCH(QByteArray, fileText);
    QFETCH(QString, steps);
    QFETCH(int, expected);

    // An empty fileText means no file is written.
    if (!fileText.isEmpty()) {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileText);
    }
    for (QChar step : steps) {
        if (step == '+')
            IncrementNoteCounter(settingsFile());
        else if (step == '-')
            DecrementNoteCounter(settingsFile());
        else
            ResetNoteCounter(settingsFile());
    }
    QCOMPARE(current(), expected);
}

void TestNoteCounter::resetCreatesFileWithOnlyTheCounter()
{
    ResetNoteCounter(settingsFile());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The trimmed file must hold exactly two lines, the section header and Current=0.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).trimmed(), QByteArray("[NoteCount]"));
    QCOMPARE(lines.at(1).trimmed(), QByteArray("Current=0"));
}

void TestNoteCounter::refusedWriteRaisesAndKeepsFile()
{
    // A directory in the file's place refuses every write, whoever runs the test.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Lumora.ini")));
    // The refused write must throw IniWriteError; getting past the call fails the test.
    try {
        IncrementNoteCounter(settingsFile());
        QFAIL("the refused write was not reported");
    } catch (const IniWriteError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + settingsFile());
    }
    // The directory is left in place, then removed so that later slots find no directory there.
    QVERIFY(QFileInfo(settingsFile()).isDir());
    QVERIFY(QDir(m_dir.path()).rmdir(QStringLiteral("Lumora.ini")));
}

QTEST_GUILESS_MAIN(TestNoteCounter)
#include "tst_tray_note_counter.moc"
