// Reading a note while it is saved, and what the reader does with a save that its writer left
// unfinished: every read gives one whole version of the note, and the finishing step writes into
// nothing but the note it was for.
#include "common/text/NoteFileReader.h"
#include "common/text/RecoveryRecord.h"
#include "common/text/SaveSettling.h"
#include "common/text/TextFile.h"
#include "tests/support/EarlierVersionRecord.h"
#include "tests/support/MemoryFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pindra;

namespace {
const QString NoteName = QStringLiteral("2022.04.01 21-34-27.txt");
const QByteArray TargetBytes = EncodeNoteText(QStringLiteral("A file of the user's, outside the notes"));
const QByteArray PlantedBytes = EncodeNoteText(QStringLiteral("planted"));
// Saves in turn while another thread reads; each save writes the record and the note whole, so a
// read that a save goes through sees the two lengths mixed.
constexpr int ConcurrentSaves = 300;

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

std::optional<QByteArray> ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt;
}

quint64 InodeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

bool ChangeOwner(const QString &path)
{
    constexpr uid_t Nobody = 65534;
    return ::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
}
} // namespace

class TestNoteReads : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsBesideSavesGiveWholeVersions();

    void interruptedSaveIsFinished_data();
    void interruptedSaveIsFinished();
    void finishingLeavesAnythingButTheNoteAlone_data();
    void finishingLeavesAnythingButTheNoteAlone();
    void failedSaveThroughALinkPutsBackTheTargetsText();

private:
    QString notePath() const { return m_notes->filePath(NoteName); }
    QString targetPath() const { return m_elsewhere->filePath(QStringLiteral("target.txt")); }

    std::unique_ptr<QTemporaryDir> m_notes;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
};

void TestNoteReads::init()
{
    m_notes = std::make_unique<QTemporaryDir>();
    m_elsewhere = std::make_unique<QTemporaryDir>();
    QVERIFY(m_notes->isValid() && m_elsewhere->isValid());
}

// One thread saves a long and a shorter text in turn, as a note process does at each key release,
// while this one reads the note through the reader both programs use.
void TestNoteReads::readsBesideSavesGiveWholeVersions()
{
    const std::unique_ptr<QTemporaryDir> notes = MemoryTemporaryDir();
    QVERIFY(notes->isValid());
    const QString path = notes->filePath(NoteName);
    const QString longText(300000, QLatin1Char('a'));
    const QString shortText(200000, QLatin1Char('b'));
    QVERIFY(SaveTextFile(path, shortText));
    std::atomic<bool> saving{true};
    std::atomic<int> failedSaves{0};
    std::thread saver([&] {
        for (int i = 0; i < ConcurrentSaves; ++i) {
            if (!SaveTextFile(path, i % 2 ? shortText : longText))
                ++failedSaves;
        }
        WaitForSavesToSettle();
        saving = false;
    });
    int reads = 0;
    int torn = 0;
    int failedReads = 0;
    while (saving) {
        const std::optional<QString> text = LoadTextFile(path);
        ++reads;
        if (!text)
            ++failedReads;
        else if (*text != longText && *text != shortText)
            ++torn;
    }
    saver.join();
    qDebug("%d reads beside %d saves", reads, ConcurrentSaves);
    QCOMPARE(failedSaves.load(), 0);
    QCOMPARE(torn, 0);
    QCOMPARE(failedReads, 0);
    QCOMPARE(QDir(notes->path()).entryList(QDir::Files | QDir::Hidden), QStringList{NoteName});
}

void TestNoteReads::interruptedSaveIsFinished_data()
{
    QTest::addColumn<bool>("withInode");
    QTest::addColumn<bool>("earlierVersion");
    QTest::newRow("record of the note") << true << false;
    QTest::newRow("record of a new note, no inode yet") << false << false;
    QTest::newRow("record of an earlier version, no inode") << false << true;
}

// A note torn by a save that died halfway gets the record's whole text and the record goes.
void TestNoteReads::interruptedSaveIsFinished()
{
    QFETCH(bool, withInode);
    QFETCH(bool, earlierVersion);
    const QByteArray newText = EncodeNoteText(QStringLiteral("N"));
    QByteArray torn = EncodeNoteText(QStringLiteral("Old text, longer than the new one"));
    torn.replace(2, 2, newText.mid(2));
    WriteBytes(notePath(), torn);
    const std::optional<quint64> inode = withInode ? std::optional(InodeOf(notePath())) : std::nullopt;
    WriteBytes(RecoveryFilePath(notePath()),
               earlierVersion ? EarlierVersionRecord(newText) : EncodeRecoveryRecord(newText, inode));

    QCOMPARE(LoadTextFile(notePath()), std::optional<QString>(QStringLiteral("N")));
    QCOMPARE(ReadBytes(notePath()), std::optional(newText));
    QVERIFY(!QFile::exists(RecoveryFilePath(notePath())));
}

void TestNoteReads::finishingLeavesAnythingButTheNoteAlone_data()
{
    QTest::addColumn<QString>("note");
    QTest::newRow("symbolic link to a file elsewhere") << "symbolic link";
    QTest::newRow("hard link to a file elsewhere") << "hard link";
    QTest::newRow("another file than the record's") << "other inode";
    QTest::newRow("note of another user") << "other owner";
    QTest::newRow("record of another user") << "record of other owner";
}

// A planted record beside something that is not the note the record was written for: nothing is
// written, neither file changes, and the note reads as it is. The record is one of an earlier version,
// which names no file, unless it is to name another one.
void TestNoteReads::finishingLeavesAnythingButTheNoteAlone()
{
    QFETCH(QString, note);
    WriteBytes(targetPath(), TargetBytes);
    if (note == QLatin1String("symbolic link")) {
        QVERIFY(QFile::link(targetPath(), notePath()));
    } else if (note == QLatin1String("hard link")) {
        QCOMPARE(
            ::link(QFile::encodeName(targetPath()).constData(), QFile::encodeName(notePath()).constData()),
            0);
    } else {
        WriteBytes(notePath(), TargetBytes);
    }
    const QByteArray record = note == QLatin1String("other inode")
                                  ? EncodeRecoveryRecord(PlantedBytes, InodeOf(notePath()) + 1)
                                  : EarlierVersionRecord(PlantedBytes);
    WriteBytes(RecoveryFilePath(notePath()), record);
    if (note.contains(QLatin1String("other owner"))) {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user takes root");
        QVERIFY(
            ChangeOwner(note == QLatin1String("other owner") ? notePath() : RecoveryFilePath(notePath())));
    }
    const QString readTarget = note == QLatin1String("symbolic link") || note == QLatin1String("hard link")
                                   ? targetPath()
                                   : notePath();

    QCOMPARE(LoadTextFile(notePath()), std::optional(DecodeNoteText(TargetBytes)));
    QCOMPARE(ReadBytes(readTarget), std::optional(TargetBytes));
    QCOMPARE(ReadBytes(RecoveryFilePath(notePath())), std::optional(record));
    // Reading it again changes nothing either.
    QCOMPARE(ReadNoteFile(notePath(), 1 << 20).text, DecodeNoteText(TargetBytes));
    QCOMPARE(ReadBytes(readTarget), std::optional(TargetBytes));
}

// A save through a link writes the link's target, as the user asked; but the planted record beside
// the link must not become the target's "earlier" text, put back when the save fails.
void TestNoteReads::failedSaveThroughALinkPutsBackTheTargetsText()
{
    WriteBytes(targetPath(), TargetBytes);
    QVERIFY(QFile::link(targetPath(), notePath()));
    WriteBytes(RecoveryFilePath(notePath()), EarlierVersionRecord(PlantedBytes));

    // A file size limit stands in for a full disk.
    struct rlimit previous = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 200;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
    });
    QVERIFY(!SaveTextFile(notePath(), QString(400, QLatin1Char('n'))));
    WaitForSavesToSettle();
    QCOMPARE(ReadBytes(targetPath()), std::optional(TargetBytes));
}

QTEST_GUILESS_MAIN(TestNoteReads)
#include "tst_textfile_note_reads.moc"
