// Where the programs meet: the session's runtime folder, or a private fallback that nobody else
// may have prepared for us.
#include "EnvironmentOverride.h"
#include "common/messages/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace pindra;

namespace {

// lstat does not follow a link, so the mode is the link's or the entry's own. The mask keeps the
// permission, setuid and sticky bits. A failure returns 0, which no checked mode equals.
mode_t ModeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// mkdir with 0700 followed by chmod sets exactly mode. The umask could clear bits from the mkdir
// mode, but chmod ignores the umask.
bool MakeFolder(const QString &path, mode_t mode)
{
    const QByteArray encoded = QFile::encodeName(path);
    return ::mkdir(encoded.constData(), 0700) == 0 && ::chmod(encoded.constData(), mode) == 0;
}

} // namespace

class RuntimeFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void usesSessionRuntimeFolder();
    void fallsBackWhenSessionFolderUnusable_data();
    void fallsBackWhenSessionFolderUnusable();
    void refusesUnsafeFallbackFolder_data();
    void refusesUnsafeFallbackFolder();
    void refusesFallbackFolderOfAnotherUser();
    void createsPrivateFolderDespiteUmask();

private:
    QString fallbackFolder() const;

    // A fresh temporary folder for each test, removed again in cleanup.
    std::unique_ptr<QTemporaryDir> m_sandbox;
    // Keeps TMPDIR pointed at the sandbox's tmp folder, so the fallback is created inside the
    // sandbox.
    std::unique_ptr<EnvironmentOverride> m_tmpDir;
    // The working folder before the test, because the "relative" row changes it.
    QString m_workingFolder;
};

// Runs before each test function and each data row, so no row sees folders left by another.
void RuntimeFolderTest::init()
{
    m_workingFolder = QDir::currentPath();
    m_sandbox = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sandbox->isValid());
    QVERIFY(QDir(m_sandbox->path()).mkpath(QStringLiteral("tmp")));
    m_tmpDir = std::make_unique<EnvironmentOverride>("TMPDIR", QFile::encodeName(m_sandbox->filePath("tmp")));
}

void RuntimeFolderTest::cleanup()
{
    // The working folder is restored first, then TMPDIR, and only then is the sandbox deleted.
    QDir::setCurrent(m_workingFolder);
    m_tmpDir.reset();
    m_sandbox.reset();
}

QString RuntimeFolderTest::fallbackFolder() const
{
    // The expected fallback is the resolved tmp path plus "pindra-" and the effective uid.
    // Resolving makes the comparison hold even if the temp path itself goes through a link.
    return QDir(m_sandbox->filePath("tmp")).canonicalPath() + QStringLiteral("/pindra-") +
           QString::number(::geteuid());
}

void RuntimeFolderTest::usesSessionRuntimeFolder()
{
    const QString runtime = m_sandbox->filePath("runtime");
    QVERIFY(MakeFolder(runtime, 0700));
    EnvironmentOverride xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

    // Given a private runtime folder, the result is a "pindra" folder inside it, created with mode
    // 0700.
    QCOMPARE(PindraRuntimeFolder(), runtime + QStringLiteral("/pindra"));
    QCOMPARE(ModeOf(runtime + QStringLiteral("/pindra")), mode_t(0700));
    // A second call finds the folder it made.
    QCOMPARE(PindraRuntimeFolder(), runtime + QStringLiteral("/pindra"));
}

void RuntimeFolderTest::fallsBackWhenSessionFolderUnusable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("unset") << "unset";
    QTest::newRow("empty") << "empty";
    QTest::newRow("relative") << "relative";
    QTest::newRow("missing") << "missing";
    QTest::newRow("open to others") << "mode 0755";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("regular file") << "file";
}

void RuntimeFolderTest::fallsBackWhenSessionFolderUnusable()
{
    QFETCH(QString, kind);
    const QString runtime = m_sandbox->filePath("runtime");
    // By default the variable names sandbox/runtime, which does not exist; that is the "missing"
    // case.
    std::optional<QByteArray> value = QFile::encodeName(runtime);
    if (kind == u"unset") {
        value.reset();
    } else if (kind == u"empty") {
        value = QByteArray();
    } else if (kind == u"relative") {
        QVERIFY(MakeFolder(runtime, 0700));
        // With the working folder moved, "runtime" would resolve to a real private folder. It must
        // be refused anyway, because the value is relative.
        QVERIFY(QDir::setCurrent(m_sandbox->path()));
        value = "runtime";
    } else if (kind == u"mode 0755") {
        QVERIFY(MakeFolder(runtime, 0755));
    } else if (kind == u"symlink") {
        QVERIFY(MakeFolder(m_sandbox->filePath("real"), 0700));
        QVERIFY(QFile::link(m_sandbox->filePath("real"), runtime));
    } else if (kind == u"file") {
        QFile file(runtime);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // std::nullopt leaves the variable unset, and an empty QByteArray sets it to empty.
    EnvironmentOverride xdg("XDG_RUNTIME_DIR", value);

    QCOMPARE(PindraRuntimeFolder(), fallbackFolder());
    QCOMPARE(ModeOf(fallbackFolder()), mode_t(0700));
    // Falling back must not create anything inside the rejected folder.
    QVERIFY(!QFileInfo::exists(runtime + QStringLiteral("/pindra")));
}

void RuntimeFolderTest::refusesUnsafeFallbackFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("open to group") << "mode 0750";
    QTest::newRow("open to all") << "mode 0777";
    QTest::newRow("symbolic link to a private folder") << "symlink";
    QTest::newRow("regular file") << "file";
}

void RuntimeFolderTest::refusesUnsafeFallbackFolder()
{
    QFETCH(QString, kind);
    // Unsetting the variable forces the fallback path, which the row has planted beforehand.
    EnvironmentOverride xdg("XDG_RUNTIME_DIR", std::nullopt);
    const QString fallback = fallbackFolder();
    if (kind == u"mode 0750") {
        QVERIFY(MakeFolder(fallback, 0750));
    } else if (kind == u"mode 0777") {
        QVERIFY(MakeFolder(fallback, 0777));
    } else if (kind == u"symlink") {
        QVERIFY(MakeFolder(m_sandbox->filePath("planted"), 0700));
        QVERIFY(QFile::link(m_sandbox->filePath("planted"), fallback));
    } else if (kind == u"file") {
        QFile file(fallback);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // An empty string means no usable folder was found.
    QCOMPARE(PindraRuntimeFolder(), QString());
    // Refusing must not "repair" what someone else set up.
    if (kind.startsWith(u"mode"))
        QCOMPARE(ModeOf(fallback), kind.endsWith(u"0750") ? mode_t(0750) : mode_t(0777));
}

void RuntimeFolderTest::refusesFallbackFolderOfAnotherUser()
{
    // Only root can chown a folder to another uid.
    if (::geteuid() != 0)
        QSKIP("Only root can hand a folder to another user");
    EnvironmentOverride xdg("XDG_RUNTIME_DIR", std::nullopt);
    const QString fallback = fallbackFolder();
    QVERIFY(MakeFolder(fallback, 0700));
    QCOMPARE(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);

    QCOMPARE(PindraRuntimeFolder(), QString());
    // EnsurePrivateFolder itself refuses an existing folder owned by another user, not just
    // PindraRuntimeFolder.
    QVERIFY(!EnsurePrivateFolder(fallback));
}

void RuntimeFolderTest::createsPrivateFolderDespiteUmask()
{
    // A umask of 0777 would strip every permission bit from a new folder, so 0700 can only result
    // if EnsurePrivateFolder sets the mode itself. The umask is restored before QVERIFY, which
    // returns early when it fails.
    const mode_t previous = ::umask(0777);
    const bool ensured = EnsurePrivateFolder(m_sandbox->filePath("made"));
    ::umask(previous);
    QVERIFY(ensured);
    QCOMPARE(ModeOf(m_sandbox->filePath("made")), mode_t(0700));
}

QTEST_GUILESS_MAIN(RuntimeFolderTest)
#include "tst_runtime_folder.moc"
