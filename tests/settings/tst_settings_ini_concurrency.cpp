#include "common/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace pindra;

// Two processes write different keys of one file at the same time while this process keeps reading
// it: no key may get lost, and no read may see a file cut short.
class TestSettingsIniConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void concurrentWritersKeepEveryKeyAndReadersSeeWholeFiles();
};

namespace {
constexpr int KeysPerWriter = 150;

std::unique_ptr<QProcess> StartWriter(const QString &file, const QString &prefix)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(PINDRA_TEST_BIN_DIR "/settings_ini_key_writer"),
                   {file, prefix, QString::number(KeysPerWriter)});
    return process;
}
} // namespace

void TestSettingsIniConcurrency::concurrentWritersKeepEveryKeyAndReadersSeeWholeFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Lumora.ini"));
    {
        // The first and the last section bracket everything the writers add.
        QFile seed(file);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("[Head]\nPresent=1\n\n[Keys]\n\n[Tail]\nPresent=1\n");
    }

    std::vector<std::unique_ptr<QProcess>> writers;
    writers.push_back(StartWriter(file, QStringLiteral("First")));
    writers.push_back(StartWriter(file, QStringLiteral("Second")));
    for (const auto &writer : writers)
        QVERIFY2(writer->waitForStarted(), qPrintable(writer->errorString()));

    int reads = 0;
    const auto running = [&writers] {
        for (const auto &writer : writers) {
            if (writer->state() != QProcess::NotRunning && !writer->waitForFinished(0))
                return true;
        }
        return false;
    };
    while (running()) {
        const IniFile reader(file);
        QCOMPARE(reader.ReadInteger(QStringLiteral("Head"), QStringLiteral("Present"), 0), 1);
        QCOMPARE(reader.ReadInteger(QStringLiteral("Tail"), QStringLiteral("Present"), 0), 1);
        ++reads;
    }
    qDebug("%d reads during the writes", reads);

    for (const auto &writer : writers) {
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }
    const IniFile result(file);
    for (const QString &prefix : {QStringLiteral("First"), QStringLiteral("Second")}) {
        for (int i = 0; i < KeysPerWriter; ++i)
            QCOMPARE(result.ReadInteger(QStringLiteral("Keys"), prefix + QString::number(i), -1), i);
    }
    // Neither lock files nor temporary files stay behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Lumora.ini")});
}

QTEST_GUILESS_MAIN(TestSettingsIniConcurrency)
#include "tst_settings_ini_concurrency.moc"
