/*
 * Checks that the version getters read the description, company and version strings from a
 * program's version section, and fall back to "Unknown version" and empty strings for anything
 * else. initTestCase writes every fixture into one temporary folder before any row runs: valid ELF
 * files in all four class and byte-order layouts built through ElfFixture, files with one header
 * or section field damaged, cut copies of the built Lumora program, and files that are not
 * programs. versionStrings_data then names those files by the same strings, and versionStrings
 * asks all three getters about each one.
 */
#include "ElfFixture.h"
#include "common/paths/VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <elf.h>
#include <sys/stat.h>

using namespace pindra;

namespace {
// The text GetFileVersion is expected to return whenever no FileVersion string is found; the other
// two getters return an empty string instead.
const QString unknownVersion = QStringLiteral("Unknown version");
// PINDRA_BIN_DIR comes from the build and is joined to the name by string-literal concatenation,
// so these point at the programs the build just made.
const QString lumoraPath = QStringLiteral(PINDRA_BIN_DIR "/Lumora");
const QString pindraPath = QStringLiteral(PINDRA_BIN_DIR "/Pindra");

QByteArray FixtureStrings(const QByteArray &block = "040904E4", const QByteArray &company = "Acme")
{
    return VersionSection(block, {{"CompanyName", company},
                                  {"FileDescription", "Fixture Program"},
                                  {"FileVersion", "2.5.0.1"},
                                  {"ProductVersion", "2.5"}});
}

// The remaining ElfFixture fields keep their defaults, so each fixture differs from a valid one
// only in what the caller changes afterwards.
ElfFixture Fixture(bool is64, bool bigEndian, const QByteArray &strings = FixtureStrings())
{
    ElfFixture fixture;
    fixture.is64 = is64;
    fixture.bigEndian = bigEndian;
    fixture.versionSection = strings;
    return fixture;
}
} // namespace

class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void versionStrings_data();
    void versionStrings();

private:
    void writeFile(const QString &name, const QByteArray &contents);
    void writeElf(const QString &name, const ElfFixture &fixture) { writeFile(name, BuildElf(fixture)); }
    void writeFixtures();
    void writeDamagedFixtures();
    void writeDamagedCopiesOfLumora();
    void addRow(const char *row, const QString &fileName, const QString &version, const QString &description,
                const QString &company);
    void addFallbackRow(const char *row, const QString &fileName);
    QString path(const QString &name) const { return folder.filePath(name); }

    // Every fixture lives here and is removed with the folder when the test object is destroyed;
    // path() resolves names inside it.
    QTemporaryDir folder;
};

// Runs once before any row, so every file the data rows name exists before versionStrings reads
// it. The folder check comes first because all writes go there, and the Lumora check because
// writeDamagedCopiesOfLumora reads that program.
void TestVersionInfo::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(QFile::exists(lumoraPath));
    writeFixtures();
    writeDamagedFixtures();
    writeDamagedCopiesOfLumora();
    // Holds the same strings Lumora reports, but not inside a version section, so the row expects
    // the fallback rather than anything found by plain text search.
    writeFile(QStringLiteral("notes.txt"), "1.4.4.182\r\nCompanyName Velmoth\r\n");
    writeFile(QStringLiteral("empty"), QByteArray());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    // Opening a FIFO for reading would block until a writer comes; the getters must not wait for one.
    QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
}

// A failed open or a short write is recorded as a failure of initTestCase, after which QTest runs
// none of the test functions.
void TestVersionInfo::writeFile(const QString &name, const QByteArray &contents)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

void TestVersionInfo::writeFixtures()
{
    writeElf(QStringLiteral("elf64le"), Fixture(true, false));
    writeElf(QStringLiteral("elf32le"), Fixture(false, false));
    writeElf(QStringLiteral("elf64be"), Fixture(true, true));
    writeElf(QStringLiteral("elf32be"), Fixture(false, true));
    // Same as elf64le but with the fixture's extendedNumbering flag set; the row expects the same
    // three strings as the plain layouts.
    ElfFixture extended = Fixture(true, false);
    extended.extendedNumbering = true;
    writeElf(QStringLiteral("extended-numbering"), extended);

    // Same strings under block 040704B0; the row expects the fallback, so only the strings under
    // the 040904E4 block are read.
    writeElf(QStringLiteral("german-block"), Fixture(true, false, FixtureStrings("040704B0")));
    // Whitespace only; the row expects an empty company, while padded-company below expects " Acme
    // " kept with its spaces.
    writeElf(QStringLiteral("blank-company"), Fixture(true, false, FixtureStrings("040904E4", "  \t ")));
    writeElf(QStringLiteral("padded-company"), Fixture(true, false, FixtureStrings("040904E4", " Acme ")));
    // Only CompanyName is present, so the row expects the version fallback, an empty description
    // and the company still read.
    writeElf(QStringLiteral("no-file-version"),
             Fixture(true, false, VersionSection("040904E4", {{"CompanyName", "Acme"}})));
    // The expected QStrings are built from the same literals, so the check passes only if the
    // values are decoded as UTF-8.
    writeElf(QStringLiteral("utf8-strings"),
             Fixture(true, false,
                     VersionSection("040904E4", {{"FileDescription", "Notizzettel für alle"},
                                                 {"CompanyName", "Ærø"},
                                                 {"FileVersion", "3.0.0.0"}})));
}

void TestVersionInfo::writeDamagedFixtures()
{
    // Overwriting the section's first byte leaves every key and value in place but breaks the
    // section's leading marker.
    QByteArray wrongMagic = FixtureStrings();
    wrongMagic[0] = 'X';
    writeElf(QStringLiteral("wrong-magic"), Fixture(true, false, wrongMagic));
    // The last value runs to the end of the section without its NUL.
    writeElf(QStringLiteral("unterminated"), Fixture(true, false,
                                                     QByteArrayLiteral("PNDRVI1\0"
                                                                       "040904E4\0"
                                                                       "FileVersion\0"
                                                                       "9.9.9.9")));

    // Each damaged fixture starts from a valid 64-bit little-endian one, so each row tests exactly
    // one broken field.
    const auto damaged = [this](const QString &name, auto damage) {
        ElfFixture fixture = Fixture(true, false);
        damage(fixture);
        writeElf(name, fixture);
    };
    damaged(QStringLiteral("section-past-end"), [](ElfFixture &f) { f.versionOffset = 1 << 20; });
    damaged(QStringLiteral("size-past-end"), [](ElfFixture &f) { f.versionSize = 1 << 20; });
    damaged(QStringLiteral("huge-size"), [](ElfFixture &f) { f.versionSize = 0x7FFFFFFFFFFFFFFFull; });
    damaged(QStringLiteral("offset-plus-size-overflows"), [](ElfFixture &f) {
        // 0xFFFFFFFFFFFFFFF0 + 0x20 wraps in 64 bits to 0x10, so an end check done by plain
        // addition would see a range ending at byte 16.
        f.versionOffset = 0xFFFFFFFFFFFFFFF0ull;
        f.versionSize = 0x20;
    });
    damaged(QStringLiteral("table-past-end"), [](ElfFixture &f) { f.sectionTableOffset = 1 << 20; });
    // Adding any header size to 0xFFFFFFFFFFFFFFF8 wraps past zero in 64 bits, like the section
    // offset above.
    damaged(QStringLiteral("table-offset-overflows"),
            [](ElfFixture &f) { f.sectionTableOffset = 0xFFFFFFFFFFFFFFF8ull; });
    damaged(QStringLiteral("name-table-index-out-of-range"), [](ElfFixture &f) { f.nameTableIndex = 7; });
    damaged(QStringLiteral("name-past-name-table"), [](ElfFixture &f) { f.versionNameOffset = 26; });
    // A name offset near the top of the 32-bit range, so adding it to the name table's offset in
    // 32 bits would wrap.
    damaged(QStringLiteral("name-far-past-name-table"),
            [](ElfFixture &f) { f.versionNameOffset = 0xFFFFFFF0u; });
    // An SHT_NOBITS section occupies no bytes in the file, so its offset and size point at no
    // stored strings.
    damaged(QStringLiteral("section-without-file-data"), [](ElfFixture &f) { f.versionType = SHT_NOBITS; });

    // Split into two literals because "\x7FELF" would read E and F as more hex digits of the
    // escape. The bytes give the ELF identification for 64-bit little-endian, version 1.
    QByteArray garbage = QByteArrayLiteral("\x7F"
                                           "ELF\x02\x01\x01");
    // A fixed seed writes the same 4089 bytes after the 7-byte prefix on every run, so a failure
    // can be repeated.
    QRandomGenerator random(4711);
    while (garbage.size() < 4096)
        garbage.append(static_cast<char>(random.bounded(256)));
    writeFile(QStringLiteral("garbage-after-magic"), garbage);
}

void TestVersionInfo::writeDamagedCopiesOfLumora()
{
    QFile lumora(lumoraPath);
    QVERIFY(lumora.open(QIODevice::ReadOnly));
    const QByteArray program = lumora.readAll();
    // The section headers sit at the end of the file: cutting it leaves them pointing past the end.
    writeFile(QStringLiteral("lumora-first-half"), program.left(program.size() / 2));
    writeFile(QStringLiteral("lumora-cut-short"), program.chopped(10));
    // Only the 64-byte ELF file header, with the section table it names absent.
    writeFile(QStringLiteral("lumora-header-only"), program.left(sizeof(Elf64_Ehdr)));
}

// Values are passed in the order of the columns declared in versionStrings_data.
void TestVersionInfo::addRow(const char *row, const QString &fileName, const QString &version,
                             const QString &description, const QString &company)
{
    QTest::newRow(row) << fileName << version << description << company;
}

void TestVersionInfo::addFallbackRow(const char *row, const QString &fileName)
{
    addRow(row, fileName, unknownVersion, QString(), QString());
}

void TestVersionInfo::versionStrings_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("company");

    addRow("tray host", lumoraPath, "1.4.4.182", "Pindra Tray Application", "Velmoth");
    addRow("note program", pindraPath, "1.4.4.182", "Pindra", "Velmoth");
    addFallbackRow("the test itself", QCoreApplication::applicationFilePath());
    addFallbackRow("text file", path("notes.txt"));
    addFallbackRow("missing file", path("no-such-file"));
    addFallbackRow("empty file", path("empty"));
    addFallbackRow("folder", path("folder"));
    addFallbackRow("FIFO", path("fifo"));
    addFallbackRow("empty name", QString());

    // The four class and byte-order layouts and extended numbering all expect the same three
    // strings.
    for (const char *name : {"elf64le", "elf32le", "elf64be", "elf32be", "extended-numbering"})
        addRow(name, path(name), "2.5.0.1", "Fixture Program", "Acme");
    addFallbackRow("strings under another language block", path("german-block"));
    addRow("blank company name", path("blank-company"), "2.5.0.1", "Fixture Program", "");
    addRow("company name kept untrimmed", path("padded-company"), "2.5.0.1", "Fixture Program", " Acme ");
    addRow("missing keys", path("no-file-version"), unknownVersion, "", "Acme");
    addRow("UTF-8 strings", path("utf8-strings"), "3.0.0.0", "Notizzettel für alle", "Ærø");

    // Each name must match a file written in initTestCase; a misspelt name would test a missing
    // file and still pass as a fallback row.
    for (const char *name : {"wrong-magic", "unterminated", "section-past-end", "size-past-end", "huge-size",
                             "offset-plus-size-overflows", "table-past-end", "table-offset-overflows",
                             "name-table-index-out-of-range", "name-past-name-table",
                             "name-far-past-name-table", "section-without-file-data", "garbage-after-magic",
                             "lumora-first-half", "lumora-cut-short", "lumora-header-only"})
        addFallbackRow(name, path(name));
}

// All three getters are checked on every row, so one failing to fall back is not hidden by
// another.
void TestVersionInfo::versionStrings()
{
    QFETCH(QString, fileName);
    QFETCH(QString, version);
    QFETCH(QString, description);
    QFETCH(QString, company);

    QCOMPARE(GetFileVersion(fileName), version);
    QCOMPARE(GetFileDescription(fileName), description);
    QCOMPARE(GetCompanyName(fileName), company);
}

// A QCoreApplication is needed because a row asks QCoreApplication::applicationFilePath for the
// test's own path.
QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_paths_version_info.moc"
