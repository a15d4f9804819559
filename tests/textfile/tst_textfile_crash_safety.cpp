// A note is saved at every key release, so a save may be cut off at any moment. A helper process saves
// a note and is killed, stopped or made to fail at each file-changing call of the save in turn; the
// note must then read as its old text or its new one, never as a mix, and keep its identity.
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace pindra;

namespace {

using NoteText = std::optional<QString>; // nullopt: no text file

const QString HelperPath = QStringLiteral(PINDRA_TEST_BIN_DIR "/textfile_save_helper");
constexpr int HelperTimeoutMs = 30000;
const QString NoteName = QStringLiteral("2022.04.01 21-34-27.txt");

struct SaveRun
{
    bool finished = false; // ended by itself; otherwise killed
    bool saved = false;
    QString output;
    long calls = 0; // file-changing calls the interrupter counted
};

QProcessEnvironment InterruptingEnvironment(long interruptAt, const QString &action)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PINDRA_FILE_CALL_INTERRUPTER));
    // Under AddressSanitizer the interrupter loads before the sanitizer's runtime, which the
    // runtime would otherwise refuse.
    const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") +
                           QStringLiteral("verify_asan_link_order=0"));
    environment.insert(QStringLiteral("PINDRA_INTERRUPT_AT_CALL"), QString::number(interruptAt));
    environment.insert(QStringLiteral("PINDRA_INTERRUPT_ACTION"), action);
    return environment;
}

void StartSave(QProcess &helper, const QString &path, const QString &text)
{
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(HelperPath, {path, text});
}

SaveRun Finish(QProcess &helper)
{
    SaveRun run;
    if (helper.state() != QProcess::NotRunning && !helper.waitForFinished(HelperTimeoutMs))
        qFatal("the save helper did not end");
    run.finished = helper.exitStatus() == QProcess::NormalExit;
    run.saved = run.finished && helper.exitCode() == 0;
    const QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'));
    run.output = lines.value(0);
    const QString calls = lines.value(1);
    run.calls = calls.startsWith(QLatin1String("calls ")) ? calls.mid(6).toLong() : 0;
    return run;
}

SaveRun RunSave(const QString &path, const QString &text, long interruptAt, const QString &action)
{
    QProcess helper;
    helper.setProcessEnvironment(InterruptingEnvironment(interruptAt, action));
    StartSave(helper, path, text);
    return Finish(helper);
}

ino_t InodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Every file in the folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> FolderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        content.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return content;
}

QStringList FilesIn(const QString &folder)
{
    return FolderContent(folder).keys();
}

QString Shown(const NoteText &text)
{
    return text ? QLatin1Char('"') + text->left(60) + QLatin1Char('"') : QStringLiteral("no file");
}

bool IsStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')'); // the command name may hold anything
    return end >= 0 && line.size() > end + 2 && line.at(end + 2) == 'T';
}

// A note of a few lines, and one the size of a long document.
QString LongText(QChar letter, int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QString(60, letter) + QString::number(i);
    return text.join(QLatin1Char('\n'));
}

} // namespace

class TestTextFileCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void killedSaveLeavesOldOrNewText_data();
    void killedSaveLeavesOldOrNewText();
    void saveAfterAKilledSaveNeverTearsTheNote();
    void failingCallLeavesTheEarlierText_data();
    void failingCallLeavesTheEarlierText();
    void readerLeavesASaveInProgressAlone();
    void programThatEndsRightAfterASaveLeavesOnlyTheNote();
    void saveBeyondTheFileSizeLimitFailsAndTheProgramLives_data();
    void saveBeyondTheFileSizeLimitFailsAndTheProgramLives();

private:
    void addTextRows();
    // Makes a fresh folder with the note's old text, or without a note; returns its inode (0: none).
    ino_t prepare(const NoteText &old);
    QString notePath() const { return m_dir->filePath(NoteName); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTextFileCrashSafety::init()
{
    QVERIFY2(QFileInfo::exists(HelperPath), qPrintable(HelperPath));
}

ino_t TestTextFileCrashSafety::prepare(const NoteText &old)
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        qFatal("no temporary folder");
    if (old && !SaveTextFile(notePath(), *old))
        qFatal("cannot write the old text");
    WaitForSavesToSettle();
    return old ? InodeOf(notePath()) : 0;
}

void TestTextFileCrashSafety::addTextRows()
{
    QTest::addColumn<NoteText>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::newRow("shorter new text")
        << NoteText(QStringLiteral("Old text, longer than the new one\u2026")) << QStringLiteral("N");
    QTest::newRow("longer new text") << NoteText(QStringLiteral("a"))
                                     << QStringLiteral("a much longer text\nwith a second line\n");
    QTest::newRow("new note") << NoteText() << QStringLiteral("first words");
    QTest::newRow("large note") << NoteText(LongText(QLatin1Char('o'), 300))
                                << LongText(QLatin1Char('n'), 400);
}

void TestTextFileCrashSafety::killedSaveLeavesOldOrNewText_data()
{
    addTextRows();
}

// After each kill the note is opened as a later note opens it: that finishes or drops whatever the
// dead save left, so the second look finds the same text and no file but the note.
void TestTextFileCrashSafety::killedSaveLeavesOldOrNewText()
{
    QFETCH(NoteText, oldText);
    QFETCH(QString, newText);
    bool oldSeen = false;
    bool newSeen = false;
    long kills = 0;
    for (long k = 1;; ++k) {
        const ino_t inode = prepare(oldText);
        const SaveRun run = RunSave(notePath(), newText, k, QStringLiteral("kill"));
        const NoteText loaded = LoadTextFile(notePath());
        if (run.finished) {
            QVERIFY2(run.saved, qPrintable(run.output));
            QCOMPARE(loaded, NoteText(newText));
            QCOMPARE(FilesIn(m_dir->path()), QStringList{NoteName});
            QCOMPARE(run.calls, k - 1);
            break;
        }
        ++kills;
        const QString what = QStringLiteral("killed at call %1: %2").arg(k).arg(Shown(loaded));
        QVERIFY2(loaded == oldText || loaded == NoteText(newText), qPrintable(what));
        oldSeen = oldSeen || loaded == oldText;
        newSeen = newSeen || loaded == NoteText(newText);
        QCOMPARE(LoadTextFile(notePath()), loaded);
        QCOMPARE(FilesIn(m_dir->path()), loaded ? QStringList{NoteName} : QStringList());
        if (oldText)
            QCOMPARE(InodeOf(notePath()), inode);
    }
    qDebug("%ld kills", kills);
    QVERIFY(kills >= 5); // the interrupter did reach the save
    QVERIFY(oldSeen);
    QVERIFY(newSeen);
}

// A save that finds what a killed save left must finish that first: if it wrote its own recovery file
// over the dead one's, a second crash would leave a torn note and nothing to mend it with.
void TestTextFileCrashSafety::saveAfterAKilledSaveNeverTearsTheNote()
{
    const NoteText oldText = QStringLiteral("Old text, longer than both new ones\u2026");
    const QString secondText = QStringLiteral("second");
    const QString thirdText = QStringLiteral("third text");
    for (long first = 1;; ++first) {
        prepare(oldText);
        const SaveRun firstRun = RunSave(notePath(), secondText, first, QStringLiteral("kill"));
        if (firstRun.finished)
            break;
        const QMap<QString, QByteArray> afterFirst = FolderContent(m_dir->path());
        for (long second = 1;; ++second) {
            // Each second save starts from what the first one left, in the same note file: a record
            // names the file it was written for.
            for (const QString &name : FilesIn(m_dir->path())) {
                if (!afterFirst.contains(name))
                    QVERIFY(QFile::remove(m_dir->filePath(name)));
            }
            for (auto it = afterFirst.cbegin(); it != afterFirst.cend(); ++it) {
                QFile file(m_dir->filePath(it.key()));
                QVERIFY(file.open(QIODevice::WriteOnly));
                QCOMPARE(file.write(it.value()), it.value().size());
            }
            const SaveRun secondRun = RunSave(notePath(), thirdText, second, QStringLiteral("kill"));
            const NoteText loaded = LoadTextFile(notePath());
            const QString what =
                QStringLiteral("killed at calls %1 and %2: %3").arg(first).arg(second).arg(Shown(loaded));
            QVERIFY2(loaded == oldText || loaded == NoteText(secondText) || loaded == NoteText(thirdText),
                     qPrintable(what));
            if (secondRun.finished) {
                QCOMPARE(loaded, NoteText(thirdText));
                break;
            }
        }
    }
}

void TestTextFileCrashSafety::failingCallLeavesTheEarlierText_data()
{
    QTest::addColumn<NoteText>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("error");
    QTest::newRow("disk full, shorter text")
        << NoteText(QStringLiteral("Old text, longer than the new one")) << QStringLiteral("N") << ENOSPC;
    QTest::newRow("disk full, longer text")
        << NoteText(QStringLiteral("a")) << LongText(QLatin1Char('n'), 50) << ENOSPC;
    QTest::newRow("disk full, new note") << NoteText() << QStringLiteral("first words") << ENOSPC;
    QTest::newRow("input/output error")
        << NoteText(QStringLiteral("old")) << QStringLiteral("new text") << EIO;
}

// Whichever call fails, a save that reports failure leaves the earlier text, and one that reports
// success leaves the new text; the message is the usual one.
void TestTextFileCrashSafety::failingCallLeavesTheEarlierText()
{
    QFETCH(NoteText, oldText);
    QFETCH(QString, newText);
    QFETCH(int, error);
    long failures = 0;
    for (long k = 1;; ++k) {
        const ino_t inode = prepare(oldText);
        const SaveRun run = RunSave(notePath(), newText, k, QString::number(error));
        QVERIFY(run.finished);
        if (run.calls < k)
            break;
        const NoteText loaded = LoadTextFile(notePath());
        const QString what = QStringLiteral("call %1 failed, save %2: %3")
                                 .arg(k)
                                 .arg(run.saved ? QStringLiteral("succeeded") : QStringLiteral("failed"))
                                 .arg(Shown(loaded));
        if (run.saved) {
            QVERIFY2(loaded == NoteText(newText), qPrintable(what));
        } else {
            ++failures;
            QVERIFY2(loaded == oldText, qPrintable(what));
            QVERIFY2(run.output.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(notePath())),
                     qPrintable(run.output));
        }
        QCOMPARE(FilesIn(m_dir->path()), loaded ? QStringList{NoteName} : QStringList());
        if (oldText)
            QCOMPARE(InodeOf(notePath()), inode);
    }
    QVERIFY(failures >= 3);
}

// A reader that meets a save still going on (here: stopped at each call in turn) reads the old or the
// new text and changes nothing, neither the note nor the recovery file, which is no note itself.
void TestTextFileCrashSafety::readerLeavesASaveInProgressAlone()
{
    const NoteText oldText = QStringLiteral("Old text, longer than the new one");
    const QString newText = QStringLiteral("New text");
    for (long k = 1;; ++k) {
        prepare(oldText);
        QProcess helper;
        helper.setProcessEnvironment(InterruptingEnvironment(k, QStringLiteral("stop")));
        StartSave(helper, notePath(), newText);
        QVERIFY(helper.waitForStarted());
        const QDeadlineTimer deadline(HelperTimeoutMs);
        while (!IsStopped(helper.processId()) && !helper.waitForFinished(1) && !deadline.hasExpired()) {
        }
        if (helper.state() == QProcess::NotRunning) {
            const SaveRun run = Finish(helper);
            QVERIFY(run.saved);
            QCOMPARE(run.calls, k - 1);
            break;
        }
        QVERIFY(IsStopped(helper.processId()));

        const QMap<QString, QByteArray> before = FolderContent(m_dir->path());
        const NoteText loaded = LoadTextFile(notePath());
        const QString what = QStringLiteral("stopped at call %1: %2").arg(k).arg(Shown(loaded));
        QVERIFY2(loaded == oldText || loaded == NoteText(newText), qPrintable(what));
        QCOMPARE(FolderContent(m_dir->path()), before);
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden),
                 QStringList{NoteName});

        ::kill(static_cast<pid_t>(helper.processId()), SIGCONT);
        const SaveRun run = Finish(helper);
        QVERIFY2(run.saved, qPrintable(run.output));
        QCOMPARE(LoadTextFile(notePath()), NoteText(newText));
        QCOMPARE(FilesIn(m_dir->path()), QStringList{NoteName});
    }
}

// The save's last step runs in the background; a program that ends at once still finishes it.
void TestTextFileCrashSafety::programThatEndsRightAfterASaveLeavesOnlyTheNote()
{
    const QString newText = LongText(QLatin1Char('n'), 100);
    for (const NoteText &oldText : {NoteText(QStringLiteral("old")), NoteText()}) {
        prepare(oldText);
        QProcess helper;
        helper.start(HelperPath, {notePath(), newText, QStringLiteral("--end-at-once")});
        QVERIFY(helper.waitForFinished(HelperTimeoutMs));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QCOMPARE(FilesIn(m_dir->path()), QStringList{NoteName});
        QCOMPARE(LoadTextFile(notePath()), NoteText(newText));
    }
}

void TestTextFileCrashSafety::saveBeyondTheFileSizeLimitFailsAndTheProgramLives_data()
{
    QTest::addColumn<NoteText>("oldText");
    QTest::newRow("existing note") << NoteText(QStringLiteral("earlier"));
    QTest::newRow("new note") << NoteText();
}

// Under "ulimit -f" a save that crosses the limit must fail like any other save, not end the program
// with SIGXFSZ and lose the keystroke.
void TestTextFileCrashSafety::saveBeyondTheFileSizeLimitFailsAndTheProgramLives()
{
    QFETCH(NoteText, oldText);
    prepare(oldText);
    const QMap<QString, QByteArray> before = FolderContent(m_dir->path());

    QProcess helper;
    helper.setChildProcessModifier([] {
        struct rlimit limit = {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    StartSave(helper, notePath(), QString(100, QLatin1Char('n')));
    const SaveRun run = Finish(helper);
    QVERIFY2(run.finished, "the save ended the program");
    QVERIFY(!run.saved);
    QCOMPARE(run.output, QStringLiteral("Cannot create file \"%1\". File too large").arg(notePath()));
    QCOMPARE(FolderContent(m_dir->path()), before);
}

QTEST_GUILESS_MAIN(TestTextFileCrashSafety)
#include "tst_textfile_crash_safety.moc"
