/*
 * Tests the note text codec and the note file helpers. EncodeNoteText turns a QString into bytes
 * that begin with a UTF-16 little-endian byte order mark and use CR LF line breaks. DecodeNoteText
 * accepts UTF-16 in either byte order, UTF-8 with or without a mark, or otherwise Windows-1252,
 * and folds CR LF and lone CR to LF; the round-trip rows check that the two agree. SaveTextFile,
 * LoadTextFile and LoadTextFileLines are run against a fresh temporary folder that init makes
 * before every slot. Raw byte helpers and inode lookups check what actually reached the disk.
 */
#include "common/text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pindra;

// Each slot with a _data partner runs once per row added there, and init runs before every slot,
// so each row starts in an empty folder.
class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void encodedTextDecodesToItself_data();
    void encodedTextDecodesToItself();

    void saveWritesTheExactBytes();
    void saveOverLongerContentTruncatesInPlace();
    void failedSaveLeavesTheEarlierFile_data();
    void failedSaveLeavesTheEarlierFile();
    void saveThatRunsOutOfRoomKeepsTheOldContent_data();
    void saveThatRunsOutOfRoomKeepsTheOldContent();

    void loadLines_data();
    void loadLines();
    void unreadableFilesDoNotLoad_data();
    void unreadableFilesDoNotLoad();

private:
    // The default name holds spaces and dots, so the tests that use it also pass such a name
    // through the save and load code.
    QString filePath(const QString &name = QStringLiteral("2022.04.01 21-34-27.txt")) const
    {
        return m_dir->filePath(name);
    }
    static void writeBytes(const QString &path, const QByteArray &bytes);
    static QByteArray readBytes(const QString &path);
    static ino_t inodeOf(const QString &path);

    // Replacing this in init destroys the previous QTemporaryDir, which by default removes the
    // previous folder and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// Keeps the NUL bytes of a literal.
template <qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    // N counts the NUL the compiler appends, so N - 1 keeps every byte of the literal, embedded
    // zeros included; for example, Bytes("\xFF\xFE\x61\0") has N 5 and yields four bytes.
    return QByteArray(literal, N - 1);
}
} // namespace

void TestTextFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextFile::writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY and QCOMPARE inside a void helper return only from the helper, so the failure is
    // recorded but the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestTextFile::readBytes(const QString &path)
{
    QFile file(path);
    // A path that cannot be opened reads as empty bytes, so it simply fails the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t TestTextFile::inodeOf(const QString &path)
{
    struct stat info = {};
    // 0 marks a failed stat, which the inode test rejects before it compares.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

void TestTextFile::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Even empty text gets the two-byte mark, and each UTF-16 unit is written low byte first, so
    // the euro sign U+20AC becomes AC 20.
    QTest::newRow("empty") << "" << Bytes("\xFF\xFE");
    QTest::newRow("one letter") << "a" << Bytes("\xFF\xFE\x61\0");
    // An LF is written as CR LF (0D 00 0A 00); an existing CR LF stays one break, and a lone CR is
    // written as CR LF as well.
    QTest::newRow("final line break") << "a\n" << Bytes("\xFF\xFE\x61\0\r\0\n\0");
    QTest::newRow("CR LF stays one break") << "a\r\nb" << Bytes("\xFF\xFE\x61\0\r\0\n\0\x62\0");
    QTest::newRow("lone CR") << "\r" << Bytes("\xFF\xFE\r\0\n\0");
    QTest::newRow("empty lines") << "\n\n" << Bytes("\xFF\xFE\r\0\n\0\r\0\n\0");
    QTest::newRow("euro") << QStringLiteral("\u20AC") << Bytes("\xFF\xFE\xAC\x20");
    // U+1F600 is the surrogate pair D83D DE00, and each unit is stored little-endian as 3D D8 00
    // DE.
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << Bytes("\xFF\xFE\x3D\xD8\x00\xDE");
    // An unpaired surrogate is written as its own unit rather than replaced.
    QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) << Bytes("\xFF\xFE\x00\xD8");
}

void TestTextFile::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeNoteText(text), bytes);
}

void TestTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // No bytes at all decode to empty text.
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("UTF-16 LE") << Bytes("\xFF\xFE\x61\0\r\0\n\0\xAC\x20") << QStringLiteral("a\n\u20AC");
    // An FE FF mark selects big-endian, so 00 61 reads as 'a'.
    QTest::newRow("UTF-16 BE") << Bytes("\xFE\xFF\0\x61\0\r\0\n\x20\xAC") << QStringLiteral("a\n\u20AC");
    QTest::newRow("UTF-16 mark only") << Bytes("\xFF\xFE") << "";
    // A trailing odd byte becomes a single U+FFFD.
    QTest::newRow("UTF-16 odd byte count") << Bytes("\xFF\xFE\x61\0\x62") << QStringLiteral("a\uFFFD");
    QTest::newRow("UTF-16 unpaired surrogate")
        << Bytes("\xFF\xFE\0\xD8\x61\0") << QString(QChar(0xD800)) + "a";
    // The UTF-8 mark EF BB BF is dropped, and C3 A9 decodes to é.
    QTest::newRow("UTF-8 with mark") << Bytes("\xEF\xBB\xBF"
                                              "caf\xC3\xA9")
                                     << QStringLiteral("caf\u00E9");
    // Once the UTF-8 mark is present, invalid bytes become U+FFFD instead of switching to
    // Windows-1252.
    QTest::newRow("UTF-8 with mark and bad bytes") << Bytes("\xEF\xBB\xBF"
                                                            "a\xFF")
                                                   << QStringLiteral("a\uFFFD");
    // Without a mark, input that is entirely valid UTF-8 is read as UTF-8.
    QTest::newRow("UTF-8 without mark")
        << Bytes("caf\xC3\xA9 \xE2\x82\xAC") << QStringLiteral("caf\u00E9 \u20AC");
    QTest::newRow("plain ASCII") << Bytes("note") << "note";
    // Input that is not valid UTF-8 is read one byte per character as Windows-1252, so 0x80
    // becomes the euro sign.
    QTest::newRow("Windows-1252 euro") << Bytes("\x80") << QStringLiteral("\u20AC");
    QTest::newRow("Windows-1252 e acute") << Bytes("caf\xE9") << QStringLiteral("caf\u00E9");
    // 0x81 has no Windows-1252 character and maps to U+0081, the same number.
    QTest::newRow("Windows-1252 quotes and undefined byte")
        << Bytes("\x93x\x94\x81\x9F") << QStringLiteral("\u201Cx\u201D\u0081\u0178");
    // An overlong form, an encoded surrogate and a sequence cut at the end all fail the UTF-8
    // check, so the whole input falls back to Windows-1252.
    QTest::newRow("overlong UTF-8 is not UTF-8") << Bytes("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
    QTest::newRow("encoded surrogate is not UTF-8")
        << Bytes("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    QTest::newRow("cut UTF-8 sequence is not UTF-8") << Bytes("caf\xC3") << QStringLiteral("caf\u00C3");
    QTest::newRow("CR LF") << Bytes("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("lone CR") << Bytes("a\rb\r") << "a\nb\n";
    QTest::newRow("mixed breaks") << Bytes("a\rb\nc\r\nd") << "a\nb\nc\nd";
    // "\r\r\n" is read as a lone CR followed by a CR LF, which gives two breaks.
    QTest::newRow("CR before CR LF") << Bytes("a\r\r\nb") << "a\n\nb";
    // Only CR followed by LF pairs up, so LF followed by CR counts as two breaks.
    QTest::newRow("LF CR is two breaks") << Bytes("a\n\rb") << "a\n\nb";
    // In UTF-16 the breaks are folded after decoding: CR, CR LF and LF give three LFs.
    QTest::newRow("UTF-16 breaks") << Bytes("\xFF\xFE\r\0\r\0\n\0\n\0") << "\n\n\n";
}

void TestTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeNoteText(bytes), text);
}

void TestTextFile::encodedTextDecodesToItself_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lines") << "first\n\nthird\n";
    QTest::newRow("non-Latin") << QStringLiteral("\u65E5\u672C\U0001F600");
    QTest::newRow("unpaired surrogates") << QString(QChar(0xDC00)) + QChar(0xD800);
    // Control characters, NUL included, must pass both ways unchanged.
    QTest::newRow("control characters") << QStringLiteral("\t\u0001\u0000x");
}

void TestTextFile::encodedTextDecodesToItself()
{
    QFETCH(QString, text);
    // Encoding writes CR LF and decoding folds it back to LF, so text whose breaks are all LF
    // returns exactly; none of these rows holds a CR.
    QCOMPARE(DecodeNoteText(EncodeNoteText(text)), text);
}

void TestTextFile::saveWritesTheExactBytes()
{
    QString error;
    QVERIFY(SaveTextFile(filePath(), QStringLiteral("a"), &error));
    QCOMPARE(readBytes(filePath()), Bytes("\xFF\xFE\x61\0"));
    // The second save replaces the whole earlier content, and success leaves the error string
    // empty.
    QVERIFY(SaveTextFile(filePath(), QStringLiteral("a\n"), &error));
    QCOMPARE(readBytes(filePath()), Bytes("\xFF\xFE\x61\0\r\0\n\0"));
    QVERIFY(error.isEmpty());
}

void TestTextFile::saveOverLongerContentTruncatesInPlace()
{
    const QString path = filePath();
    // The long text comes first so that the next, shorter save must shrink the file to exactly its
    // own bytes.
    QVERIFY(SaveTextFile(path, QStringLiteral("a much longer earlier text\nwith two lines")));
    const ino_t inode = inodeOf(path);
    QVERIFY(inode != 0);

    QVERIFY(SaveTextFile(path, QStringLiteral("ab")));
    QCOMPARE(readBytes(path), Bytes("\xFF\xFE\x61\0\x62\0"));
    // The same inode shows the save rewrote the existing file rather than putting a new file in
    // its place; growing the file again at the end keeps it too.
    QCOMPARE(inodeOf(path), inode);

    QVERIFY(SaveTextFile(path, QStringLiteral("longer again")));
    QCOMPARE(LoadTextFile(path), std::optional<QString>(QStringLiteral("longer again")));
    QCOMPARE(inodeOf(path), inode);
}

void TestTextFile::failedSaveLeavesTheEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Each row gives the path to save to and the text expected after the fixed message prefix; the
    // pipe row's reason is the code's own sentence, with its full stop.
    QTest::newRow("parent is a regular file") << "plain-file/note.txt"
                                              << "Not a directory";
    QTest::newRow("missing folder") << "missing/note.txt"
                                    << "No such file or directory";
    QTest::newRow("folder at the path") << "folder.txt"
                                        << "Is a directory";
    QTest::newRow("named pipe at the path") << "pipe.txt"
                                            << "Not a regular file.";
    QTest::newRow("read-only file") << "read-only.txt"
                                    << "Permission denied";
}

void TestTextFile::failedSaveLeavesTheEarlierFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // All obstacles are built for every row, so the checks at the end confirm that no failed save
    // touched the neighbouring files.
    writeBytes(filePath(QStringLiteral("plain-file")), "earlier");
    writeBytes(filePath(QStringLiteral("read-only.txt")), "earlier");
    QVERIFY(QFile::setPermissions(filePath(QStringLiteral("read-only.txt")), QFile::ReadOwner));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.txt")));
    QCOMPARE(::mkfifo(QFile::encodeName(filePath(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
    // Root may write despite the permission bits, so only that row is skipped there.
    if (name == QLatin1String("read-only.txt") && ::geteuid() == 0)
        QSKIP("running as root, which may write into a read-only file");

    QString error;
    QVERIFY(!SaveTextFile(filePath(name), QStringLiteral("new text"), &error));
    QCOMPARE(error, QStringLiteral("Cannot create file \"%1\". %2").arg(filePath(name), reason));
    QCOMPARE(readBytes(filePath(QStringLiteral("plain-file"))), QByteArray("earlier"));
    QCOMPARE(readBytes(filePath(QStringLiteral("read-only.txt"))), QByteArray("earlier"));
    QVERIFY(QFileInfo(filePath(QStringLiteral("folder.txt"))).isDir());
}

void TestTextFile::saveThatRunsOutOfRoomKeepsTheOldContent_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("existing note") << true;
    QTest::newRow("new note") << false;
}

// A file size limit stands in for a full disk: the new text does not fit, so nothing of it may land
// in the file (a save that truncated first would lose the earlier text).
void TestTextFile::saveThatRunsOutOfRoomKeepsTheOldContent()
{
    QFETCH(bool, fileExists);
    const QString path = filePath();
    const QByteArray earlier = EncodeNoteText(QStringLiteral("earlier text"));
    if (fileExists)
        writeBytes(path, earlier);

    // The old limit and handler are saved so the guard can restore them.
    struct rlimit previous = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it
    // makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // 64 bytes holds the earlier 26-byte text (2-byte mark plus 12 units) but not the new one: 100
    // 'n' characters encode to 2 + 200 = 202 bytes.
    limited.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The guard restores both on every exit, including an early return from QVERIFY.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
    });

    QString error;
    QVERIFY(!SaveTextFile(path, QString(100, QLatin1Char('n')), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)), qPrintable(error));
    // For a new note, the failed save must leave no file at all.
    QCOMPARE(QFileInfo::exists(path), fileExists);
    if (fileExists)
        QCOMPARE(readBytes(path), earlier);
}

void TestTextFile::loadLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // An empty file and a mark-only file both give no lines.
    QTest::newRow("empty file") << QByteArray("") << QStringList();
    QTest::newRow("mark only") << Bytes("\xFF\xFE") << QStringList();
    QTest::newRow("one line") << Bytes("\xFF\xFE\x61\0") << QStringList{"a"};
    // A final break ends the last line and adds no empty line after it, while a file holding only
    // a break gives one empty line.
    QTest::newRow("final break adds no line") << Bytes("\xFF\xFE\x61\0\r\0\n\0") << QStringList{"a"};
    QTest::newRow("only a break") << Bytes("\r\n") << QStringList{""};
    // "a", CR LF, CR LF yields "a" and one empty line.
    QTest::newRow("empty last line") << Bytes("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("mixed breaks") << Bytes("a\rb\nc") << QStringList{"a", "b", "c"};
}

void TestTextFile::loadLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    writeBytes(filePath(), bytes);
    QCOMPARE(LoadTextFileLines(filePath()), lines);
}

void TestTextFile::unreadableFilesDoNotLoad_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    // A folder and a named pipe are both refused as non-regular files before any read.
    QTest::newRow("folder") << "folder"
                            << "Not a regular file.";
    QTest::newRow("named pipe") << "fifo"
                                << "Not a regular file.";
    // The sparse file below is 1 << 30 bytes, which the loader refuses by size.
    QTest::newRow("too large for a note") << "huge"
                                          << "The file is too large.";
}

void TestTextFile::unreadableFilesDoNotLoad()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = filePath();
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // must not wait for a writer
    } else if (kind == QLatin1String("huge")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(1LL << 30)); // sparse: costs no disk space
    }
    QString error;
    // On failure the loader returns nullopt and fills in the error with the "Cannot open file"
    // prefix and the reason.
    QCOMPARE(LoadTextFile(path, &error), std::nullopt);
    QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    // The line loader gives an empty list in the same cases, the same result as an empty file.
    QCOMPARE(LoadTextFileLines(path), QStringList());
}

// Builds main with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile_text_file.moc"
