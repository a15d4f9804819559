// A recovery file that a crash or a power loss cut short or garbled must never pass for a complete one,
// and its name must never pass for a note.
#include "common/text/RecoveryRecord.h"
#include "tests/support/EarlierVersionRecord.h"

#include <QFileInfo>
#include <QTest>

using namespace pindra;

class TestRecoveryRecord : public QObject
{
    Q_OBJECT

private slots:
    void completeRecordGivesItsContent_data();
    void completeRecordGivesItsContent();
    void recordOfAnEarlierVersionGivesItsContentWithoutInode();
    void damagedRecordIsRefused_data();
    void damagedRecordIsRefused();
    void recordCutAnywhereIsRefused();
    void recoveryFileIsHiddenAndNoNote_data();
    void recoveryFileIsHiddenAndNoNote();
};

namespace {
const QByteArray SomeContent = QByteArray("\xFF\xFE\x61\0\r\0\n\0", 8);
constexpr quint64 SomeInode = 0x0123456789ABCDEF;

using Inode = std::optional<quint64>;
} // namespace

void TestRecoveryRecord::completeRecordGivesItsContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Inode>("inode");
    QTest::newRow("empty") << QByteArray() << Inode(SomeInode);
    QTest::newRow("note text") << SomeContent << Inode(SomeInode);
    QTest::newRow("large") << QByteArray(300000, 'x') << Inode(7);
    QTest::newRow("new note, no inode yet") << SomeContent << Inode();
}

void TestRecoveryRecord::completeRecordGivesItsContent()
{
    QFETCH(QByteArray, content);
    QFETCH(Inode, inode);
    const QByteArray record = EncodeRecoveryRecord(content, inode);
    // The size of the encoded record depends only on the content's length, both with an inode and
    // with none, as in the new-note row.
    QCOMPARE(record.size(), RecoveryRecordSize(content.size()));
    // Decoding gives back the content and the inode unchanged, including an absent inode.
    QCOMPARE(DecodeRecoveryRecord(record), std::optional<RecoveryRecord>(RecoveryRecord{content, inode}));
}

// A note killed in the middle of a save before an update still gets its save finished.
void TestRecoveryRecord::recordOfAnEarlierVersionGivesItsContentWithoutInode()
{
    QCOMPARE(DecodeRecoveryRecord(EarlierVersionRecord(SomeContent)),
             std::optional<RecoveryRecord>(RecoveryRecord{SomeContent, std::nullopt}));
    QByteArray damaged = EarlierVersionRecord(SomeContent);
    // Flipping the lowest bit of the last byte must make even an earlier-version record fail.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 1);
    QCOMPARE(DecodeRecoveryRecord(damaged), std::nullopt);
    QCOMPARE(DecodeRecoveryRecord(EarlierVersionRecord(SomeContent).chopped(1)), std::nullopt);
}

void TestRecoveryRecord::damagedRecordIsRefused_data()
{
    QTest::addColumn<QByteArray>("record");
    const QByteArray record = EncodeRecoveryRecord(SomeContent, SomeInode);
    // The content ends the record. Before it the test assumes a 32-byte digest and two eight-byte
    // fields, the first holding the inode. With the 8-byte SomeContent, the content starts 8 bytes
    // from the end and the inode 56 bytes from the end.
    const qsizetype contentStart = record.size() - SomeContent.size();
    const qsizetype inodeStart = contentStart - 32 - 8 - 8;

    QByteArray flipped = record;
    flipped[record.size() - 1] = char(flipped.at(record.size() - 1) ^ 1);
    QByteArray zeroed = record;
    // Same length and header, so only the digest can tell that the content was replaced.
    zeroed.replace(contentStart, SomeContent.size(), QByteArray(SomeContent.size(), '\0'));
    QByteArray otherMagic = record;
    otherMagic[0] = 'X';
    QByteArray badDigest = record;
    // Flips the top bit of the digest's last byte.
    badDigest[contentStart - 1] = char(badDigest.at(contentStart - 1) ^ 0x80);
    QByteArray otherInode = record;
    otherInode[inodeStart] = char(otherInode.at(inodeStart) ^ 1);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("a changed byte") << flipped;
    QTest::newRow("content zeroed") << zeroed;
    QTest::newRow("unknown header") << otherMagic;
    QTest::newRow("digest changed") << badDigest;
    QTest::newRow("inode changed") << otherInode;
    // Trailing bytes are refused: a record must fill the file exactly.
    QTest::newRow("longer than recorded") << record + "x";
    QTest::newRow("two records") << record + record;
}

void TestRecoveryRecord::damagedRecordIsRefused()
{
    QFETCH(QByteArray, record);
    QCOMPARE(DecodeRecoveryRecord(record), std::nullopt);
}

void TestRecoveryRecord::recordCutAnywhereIsRefused()
{
    const QByteArray record = EncodeRecoveryRecord(SomeContent, SomeInode);
    // Every proper prefix, from empty up to one byte short, must be refused; a failure names the
    // length.
    for (qsizetype length = 0; length < record.size(); ++length)
        QVERIFY2(!DecodeRecoveryRecord(record.left(length)), qPrintable(QString::number(length)));
}

void TestRecoveryRecord::recoveryFileIsHiddenAndNoNote_data()
{
    QTest::addColumn<QString>("note");
    QTest::newRow("note") << "/notes/2022.04.01 21-34-27.txt";
    QTest::newRow("reopened file") << "/home/someone/shopping list.txt";
    // Gives a 255-byte file name. Just adding a leading dot and ".recovery" would make 265 bytes,
    // over the limit checked below.
    QTest::newRow("longest name") << QStringLiteral("/notes/") + QString(251, QLatin1Char('n')) + ".txt";
}

void TestRecoveryRecord::recoveryFileIsHiddenAndNoNote()
{
    QFETCH(QString, note);
    const QFileInfo recovery(RecoveryFilePath(note));
    QCOMPARE(recovery.path(), QFileInfo(note).path());
    // The leading dot hides the file, and the ".recovery" ending keeps it from being listed as a
    // ".txt" note.
    QVERIFY(recovery.fileName().startsWith(QLatin1Char('.')));
    QVERIFY(recovery.fileName().endsWith(QLatin1String(".recovery")));
    QVERIFY(recovery.fileName().toUtf8().size() <= 255);
    // Notes with different names must get different recovery files, even when the name has to be
    // shortened to fit.
    QVERIFY(RecoveryFilePath(note) != RecoveryFilePath(note + QLatin1Char('x')));
}

QTEST_GUILESS_MAIN(TestRecoveryRecord)
#include "tst_textfile_recovery_record.moc"
