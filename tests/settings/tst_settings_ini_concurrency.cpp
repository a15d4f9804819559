#include "common/settings/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <vector>

using namespace pindra;

// Two processes write different keys of one file at the same time while this process keeps reading
// it: no key may get lost, and no read may see a file cut short. A process that stops while it holds
// the writers' lock must not hang the others.
class TestSettingsIniConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void concurrentWritersKeepEveryKeyAndReadersSeeWholeFiles();
    void stoppedLockHolderMakesWritesFailInsteadOfHanging();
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

// The writer waits a bounded time for the lock, then fails with the usual message; nothing of the
// file is lost, and once the holder is gone (killed, leaving its lock file) writes work again.
void TestSettingsIniConcurrency::stoppedLockHolderMakesWritesFailInsteadOfHanging()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Lumora.ini"));
    const QByteArray seed("[NoteCount]\nCurrent=3\n");
    {
        QFile seedFile(file);
        QVERIFY(seedFile.open(QIODevice::WriteOnly));
        seedFile.write(seed);
    }

    QProcess holder;
    holder.start(QStringLiteral(PINDRA_TEST_BIN_DIR "/file_lock_holder"), {file + QStringLiteral(".lock")});
    QVERIFY2(holder.waitForReadyRead(), qPrintable(holder.errorString()));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
    ::kill(static_cast<pid_t>(holder.processId()), SIGSTOP);

    QElapsedTimer waited;
    waited.start();
    QString message;
    try {
        IniFile(file).WriteInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), 4);
    } catch (const IniWriteError &error) {
        message = QString::fromStdString(error.what());
    }
    const qint64 waitedMs = waited.elapsed();
    QCOMPARE(message, QStringLiteral("Unable to write to %1").arg(QFileInfo(file).absoluteFilePath()));
    qDebug("the write gave up after %lld ms", waitedMs);
    QVERIFY(waitedMs >= 1000); // it did wait for the holder a while
    {
        QFile unchanged(file);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), seed);
    }

    holder.kill();
    QVERIFY(holder.waitForFinished());
    IniFile(file).WriteInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), 4);
    QCOMPARE(IniFile(file).ReadInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), -1), 4);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Lumora.ini")});
}

QTEST_GUILESS_MAIN(TestSettingsIniConcurrency)
#include "tst_settings_ini_concurrency.moc"
