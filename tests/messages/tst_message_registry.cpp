// Message names and their numbers: every process of the user must get the same number for the
// same name, and two names must never share one, whatever the registry file holds.
#include "EnvironmentOverride.h"
#include "HelperProcess.h"
#include "common/messages/MessageRegistry.h"
#include "common/messages/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <unistd.h>

using namespace pindra;

class MessageRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sameNameSameNumberIgnoringCase_data();
    void sameNameSameNumberIgnoringCase();
    void distinctNamesGetDistinctNumbersInRange();
    void unregistrableNameGivesZero_data();
    void unregistrableNameGivesZero();
    void awkwardCharactersStayApart();
    void garbageInRegistryKeepsNumbersConsistent();
    void unfinishedLastLineKeepsItsIndex();
    void fullRegistryStillFindsKnownNames();
    void unusableRegistryGivesZero_data();
    void unusableRegistryGivesZero();

    void otherProcessGetsSameNumbers();
    void concurrentProcessesAgree();

private:
    // The registry file the tests write and delete. The helper processes read and extend the same
    // file.
    QString registryPath() const { return PindraRuntimeFolder() + QStringLiteral("/message-names.v1"); }
    void writeRegistry(const QByteArray &content);
};

void MessageRegistryTest::init()
{
    // Each test starts with no registry. A name's number is 0xC000 plus its line index in the
    // file, so an empty file restarts at 0xC000.
    QFile::remove(registryPath());
}

// Replaces the registry with raw bytes, so a test can start from any content another program might
// leave there.
void MessageRegistryTest::writeRegistry(const QByteArray &content)
{
    QFile file(registryPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

void MessageRegistryTest::sameNameSameNumberIgnoringCase_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("same spelling") << "PindraIncCount"
                                   << "PindraIncCount";
    QTest::newRow("upper case") << "PindraSettings"
                                << "PINDRASETTINGS";
    QTest::newRow("mixed case") << "PindraDecCount"
                                << "pINDRAdECcOUNT";
    // Case folding must also cover letters outside ASCII, here Ä/ä and Ω/ω.
    QTest::newRow("non-ASCII letters") << QStringLiteral("Ärger Ωmega") << QStringLiteral("äRGER ωMEGA");
}

void MessageRegistryTest::sameNameSameNumberIgnoringCase()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const MessageNumber number = RegisterMessageName(first);
    // Numbers lie in 0xC000..0xFFFF, room for 0x4000 names.
    QVERIFY(number >= 0xC000 && number <= 0xFFFF);
    QCOMPARE(RegisterMessageName(second), number);
    QCOMPARE(RegisterMessageName(first), number);
}

void MessageRegistryTest::distinctNamesGetDistinctNumbersInRange()
{
    QSet<MessageNumber> numbers;
    // PindraIncCoun and PindraIncCountX differ from PindraIncCount only at the end, which catches
    // prefix matching.
    const QStringList names{"PindraSettings", "PindraIncCount", "PindraDecCount", "PindraIncCoun",
                            "PindraIncCountX"};
    for (const QString &name : names) {
        const MessageNumber number = RegisterMessageName(name);
        QVERIFY2(number >= 0xC000 && number <= 0xFFFF, qPrintable(name));
        numbers.insert(number);
    }
    // Five names must give five distinct numbers.
    QCOMPARE(numbers.size(), names.size());
}

void MessageRegistryTest::unregistrableNameGivesZero_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // 256 characters is one too many. The check in the test shows that 255 is still accepted.
    QTest::newRow("256 characters") << QString(256, u'n');
    QTest::newRow("lone surrogate") << QString(QStringLiteral("a") + QChar(0xD800));
}

void MessageRegistryTest::unregistrableNameGivesZero()
{
    QFETCH(QString, name);
    QCOMPARE(RegisterMessageName(name), MessageNumber(0));
    // Zero means failure and is never a real number. Even after a refused name, a valid
    // 255-character name still gets a nonzero one.
    QVERIFY(RegisterMessageName(QString(255, u'n')) != 0);
}

void MessageRegistryTest::awkwardCharactersStayApart()
{
    // A line break or a percent sign in a name must not let it pose as other entries.
    const MessageNumber joined = RegisterMessageName(QStringLiteral("first\nsecond"));
    const MessageNumber first = RegisterMessageName(QStringLiteral("first"));
    const MessageNumber second = RegisterMessageName(QStringLiteral("second"));
    const MessageNumber encoded = RegisterMessageName(QStringLiteral("first%0Asecond"));
    // The trailing NUL must make this name differ from "first", not be cut off at it.
    const MessageNumber withNul = RegisterMessageName(QString(QStringLiteral("first") + QChar(0)));
    // Five different strings must give five different nonzero numbers. A raw newline, a %0A
    // spelling or a NUL must not let one name match another's line.
    QCOMPARE(QSet<MessageNumber>({joined, first, second, encoded, withNul}).size(), 5);
    QVERIFY(!QSet<MessageNumber>({joined, first, second, encoded, withNul}).contains(0));
    // Case-insensitive matching still applies to a name that contains a newline.
    QCOMPARE(RegisterMessageName(QStringLiteral("FIRST\nSECOND")), joined);
}

void MessageRegistryTest::garbageInRegistryKeepsNumbersConsistent()
{
    QByteArray garbage("\x00\xff\xfe binary\n\n", 13);
    garbage += QByteArray(200000, 'x') + '\n'; // one very long line
    garbage += "pindrasettings\n";             // an earlier registration
    garbage += QByteArray("\r\n%%%\n\x80\n");
    writeRegistry(garbage);

    QCOMPARE(RegisterMessageName(QStringLiteral("PindraSettings")), MessageNumber(0xC000 + 3));
    const MessageNumber fresh = RegisterMessageName(QStringLiteral("PindraIncCount"));
    // The lines "\r", "%%%" and "\x80" take indexes 4 to 6, so the first new name becomes index 7,
    // which is 0xC007.
    QCOMPARE(fresh, MessageNumber(0xC000 + 7));
    // Registering the new name again, in another case, must find it rather than add it twice.
    QCOMPARE(RegisterMessageName(QStringLiteral("pindraIncCount")), fresh);
}

void MessageRegistryTest::unfinishedLastLineKeepsItsIndex()
{
    // A registry whose last line lost its line break: that line keeps its number and a new name
    // gets the next one, rather than being glued onto it.
    writeRegistry("alpha\nbeta");
    QCOMPARE(RegisterMessageName(QStringLiteral("beta")), MessageNumber(0xC001));
    // Restores the unfinished last line before the next case.
    writeRegistry("alpha\nbeta");
    QCOMPARE(RegisterMessageName(QStringLiteral("gamma")), MessageNumber(0xC002));
    // After gamma was added, beta keeps 0xC001 and gamma 0xC002, so gamma went onto a line of its
    // own.
    QCOMPARE(RegisterMessageName(QStringLiteral("beta")), MessageNumber(0xC001));
    QCOMPARE(RegisterMessageName(QStringLiteral("gamma")), MessageNumber(0xC002));
}

void MessageRegistryTest::fullRegistryStillFindsKnownNames()
{
    QByteArray full;
    // 0x4000 lines fill the whole range 0xC000..0xFFFF.
    for (int i = 0; i < 0x4000; ++i)
        full += "name" + QByteArray::number(i) + '\n';
    writeRegistry(full);

    QCOMPARE(RegisterMessageName(QStringLiteral("name5")), MessageNumber(0xC005));
    QCOMPARE(RegisterMessageName(QStringLiteral("NAME16383")), MessageNumber(0xFFFF));
    // A new name has no slot left and gets 0.
    QCOMPARE(RegisterMessageName(QStringLiteral("one too many")), MessageNumber(0));
}

void MessageRegistryTest::unusableRegistryGivesZero_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("registry is a folder") << "folder";
    QTest::newRow("registry is a symbolic link") << "symlink";
    QTest::newRow("no private runtime folder") << "no folder";
}

void MessageRegistryTest::unusableRegistryGivesZero()
{
    QFETCH(QString, kind);
    // The real runtime folder is read before any environment override, so the paths built here
    // stay inside it.
    const QString runtime = PindraRuntimeFolder();
    const QString elsewhere = runtime + QStringLiteral("/elsewhere");
    std::unique_ptr<EnvironmentOverride> xdg;
    std::unique_ptr<EnvironmentOverride> tmp;
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(registryPath()));
    } else if (kind == u"symlink") {
        // The link points at a path that does not exist. The check below confirms that registering
        // did not create anything through it.
        QVERIFY(QFile::link(elsewhere, registryPath()));
    } else {
        // Session folder unusable and the fallback taken by a plain file.
        const QString tmpDir = runtime + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(tmpDir));
        // A plain file takes the name of this user's fallback folder under tmpDir, so that folder
        // cannot be made.
        QFile blocker(tmpDir + QStringLiteral("/pindra-") + QString::number(::geteuid()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // With XDG_RUNTIME_DIR removed and TMPDIR pointing at tmpDir, only the blocked fallback is
        // left.
        xdg = std::make_unique<EnvironmentOverride>("XDG_RUNTIME_DIR", std::nullopt);
        tmp = std::make_unique<EnvironmentOverride>("TMPDIR", QFile::encodeName(tmpDir));
    }

    // Every unusable case gives 0 instead of a number other processes could not agree on.
    QCOMPARE(RegisterMessageName(QStringLiteral("PindraSettings")), MessageNumber(0));
    QVERIFY(!QFileInfo::exists(elsewhere));
    // The environment is restored before cleanup so registryPath() points at the real folder
    // again.
    xdg.reset();
    tmp.reset();
    // removeRecursively clears the folder row and QFile::remove the link row.
    QDir(registryPath()).removeRecursively();
    QFile::remove(registryPath());
}

void MessageRegistryTest::otherProcessGetsSameNumbers()
{
    // Registered here first, so the helper must find it, spelled in upper case, instead of adding
    // it again.
    const MessageNumber settings = RegisterMessageName(QStringLiteral("PindraSettings"));
    HelperProcess helper({"register", "PINDRASETTINGS", "PindraIncCount", "PindraDecCount"});
    // The helper prints one number per name, in argument order.
    const QStringList printed = helper.finish();
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed[0], QString::number(settings));
    // Names the other process registered first come out the same here.
    QCOMPARE(QString::number(RegisterMessageName(QStringLiteral("pindrainccount"))), printed[1]);
    QCOMPARE(QString::number(RegisterMessageName(QStringLiteral("PindraDecCount"))), printed[2]);
    QVERIFY(printed[1] != printed[2]);
}

void MessageRegistryTest::concurrentProcessesAgree()
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QStringLiteral("Concurrent%1").arg(i);
    // The same 60 names in the opposite order, so the two helpers add new names from opposite
    // ends.
    QStringList reversed(names.rbegin(), names.rend());

    // Both helpers start before either is waited on, so their registrations overlap.
    HelperProcess forward(QStringList{"register"} + names);
    HelperProcess backward(QStringList{"register"} + reversed);
    const QStringList forwardNumbers = forward.finish();
    QStringList backwardNumbers = backward.finish();
    QCOMPARE(forwardNumbers.size(), names.size());
    QCOMPARE(backwardNumbers.size(), names.size());
    // Reversing the backward list lines its numbers up with the names in forward order.
    std::reverse(backwardNumbers.begin(), backwardNumbers.end());

    // Each name must get the same number in both processes, whichever process added it first.
    QCOMPARE(forwardNumbers, backwardNumbers);
    QCOMPARE(QSet<QString>(forwardNumbers.begin(), forwardNumbers.end()).size(), names.size());
    // No name failed. With the set-size check above, the 60 names got 60 distinct numbers.
    QVERIFY(!forwardNumbers.contains(QStringLiteral("0")));
}

QTEST_GUILESS_MAIN(MessageRegistryTest)
#include "tst_message_registry.moc"
