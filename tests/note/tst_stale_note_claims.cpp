// Clearing away the name claims of notes that were killed, and nothing else.
#include "common/messages/MessageWindow.h"
#include "common/messages/RuntimeFolder.h"
#include "common/messages/UnixSocketAddress.h"
#include "common/messages/WindowSocketName.h"
#include "note/NoteFileClaim.h"
#include "note/StaleNoteClaims.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every claim in these tests uses this creation time, so all of them compete for names of the same
// note.
const QDateTime Created{QDate(2022, 4, 1), QTime(21, 34, 27)};

// Lists every entry named *.claim, with System included so fifos and sockets show up. Sorting by
// name keeps the lists comparable.
QStringList ClaimFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.claim")}, QDir::AllEntries | QDir::System, QDir::Name);
}

// lstat looks at the path itself, so a link counts as existing even when its target is gone.
bool ExistsWithoutFollowing(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A note in another process that claims a name and then either is killed at once or holds its claim
// until told to end (by closing the pipe it reads).
class ClaimingProcess
{
public:
    // ready carries the child's one byte saying its claim is in place. The parent closes its write
    // end of release to let the child go.
    ClaimingProcess(const QString &notes, const QString &claims, bool killed)
    {
        int ready[2];
        int release[2];
        // If a pipe cannot be made, no child is forked and claimed() stays false.
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // The claim is made and held in the child's own process.
            NoteFileClaim claim = NoteFileClaim::Claim(notes, Created, claims);
            // Killed right after claiming, the child never releases the claim, so its file stays
            // behind.
            if (killed)
                ::raise(SIGKILL);
            const char done = 'c';
            char byte;
            ssize_t n = ::write(ready[1], &done, 1);
            n = ::read(release[0], &byte, 1); // returns once the test closes its end
            // The live child releases its claim before _exit, and exits 0 unless the read failed.
            claim.release();
            ::_exit(n >= 0 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // While this write end stays open, the child's read blocks.
        m_release = release[1];
        if (killed) {
            ::close(ready[0]);
            int status = 0;
            m_running = false;
            // A killed child counts as claimed only if waitpid reports it was ended by a signal.
            m_claimed = ::waitpid(m_pid, &status, 0) == m_pid && WIFSIGNALED(status);
        } else {
            char byte;
            // A live child counts as claimed once its ready byte arrives.
            m_claimed = ::read(ready[0], &byte, 1) == 1;
            ::close(ready[0]);
        }
    }
    ~ClaimingProcess() { end(); }

    bool claimed() const { return m_claimed; }

    // Closing the release end gives the child end of file, then end waits for it and reports
    // whether it exited with 0. A repeat call, or one for a killed child, returns true without
    // waiting.
    bool end()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (!m_running)
            return true;
        m_running = false;
        int status = 0;
        return ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_running = true;
    bool m_claimed = false;
};

} // namespace

class TestStaleNoteClaims : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void deadClaimsGoLiveClaimsStay();
    void whatIsNotAClaimStays();
    void noteStartClearsClaimsAndSockets();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString notes_;
    QString claims_;
};

void TestStaleNoteClaims::init()
{
    // Each test gets a fresh temporary folder. notes_ ends with a slash, which the expected note
    // file name relies on.
    dir_ = std::make_unique<QTemporaryDir>();
    notes_ = dir_->filePath(QStringLiteral("notes/"));
    claims_ = dir_->filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(notes_));
    QVERIFY(QDir().mkpath(claims_));
}

void TestStaleNoteClaims::deadClaimsGoLiveClaimsStay()
{
    // This process holds one claim and a live child another, giving two claim files.
    const NoteFileClaim held = NoteFileClaim::Claim(notes_, Created, claims_);
    ClaimingProcess other(notes_, claims_, false);
    QVERIFY(other.claimed());
    QCOMPARE(ClaimFiles(claims_).size(), 2);
    const QStringList live = ClaimFiles(claims_);
    ClaimingProcess killed(notes_, claims_, true);
    QVERIFY(killed.claimed());
    QCOMPARE(ClaimFiles(claims_).size(), 3); // the killed note's claim stays behind

    // Only the killed child's claim is removed, and a second run finds nothing to remove.
    QCOMPARE(PruneStaleNoteClaims(claims_), 1);
    QCOMPARE(ClaimFiles(claims_), live);
    QCOMPARE(PruneStaleNoteClaims(claims_), 0);

    // The pruned name is free again, the live ones are still held.
    QCOMPARE(NoteFileClaim::Claim(notes_, Created, claims_).textFileName(),
             notes_ + QStringLiteral("2022.04.01 21-34-29.txt"));
    // Once the live child releases, only this process's held claim is left; the temporary claim
    // made just above is already gone.
    QVERIFY(other.end());
    QCOMPARE(ClaimFiles(claims_).size(), 1);
}

void TestStaleNoteClaims::whatIsNotAClaimStays()
{
    // A dead claim outside the folder, reached through a link with a claim's name.
    const QString outside = dir_->filePath(QStringLiteral("0000000000000000000000000000000000000000.claim"));
    const QString hex = QStringLiteral("1111111111111111111111111111111111111111");
    const QString link = claims_ + u'/' + hex + QStringLiteral(".claim");
    const QString directory = claims_ + QStringLiteral("/2222222222222222222222222222222222222222.claim");
    const QString fifo = claims_ + QStringLiteral("/3333333333333333333333333333333333333333.claim");
    const QString otherName = claims_ + QStringLiteral("/notes.claim");
    const QString otherFile = claims_ + QStringLiteral("/4444444444444444444444444444444444444444.lock");
    // Makes plain files outside the folder, with a name that is not hex, and with the wrong
    // suffix; then a link, a folder and a fifo that carry claim names.
    for (const QString &path : {outside, otherName, otherFile}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(outside, link));
    QVERIFY(QDir().mkdir(directory));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // None of these is pruned, and each one is still there afterwards, the link itself included.
    QCOMPARE(PruneStaleNoteClaims(claims_), 0);
    for (const QString &path : {outside, link, directory, fifo, otherName, otherFile})
        QVERIFY2(ExistsWithoutFollowing(path), qPrintable(path));
    // An empty folder name prunes nothing.
    QCOMPARE(PruneStaleNoteClaims(QString()), 0);
}

void TestStaleNoteClaims::noteStartClearsClaimsAndSockets()
{
    // What a note program does first: the runtime folder's dead claims and window sockets go.
    const QString claims = NoteClaimFolder();
    // NoteClaimFolder is the claim folder inside the runtime folder, the one a starting note
    // prunes.
    QVERIFY(!claims.isEmpty());
    ClaimingProcess killed(notes_, claims, true);
    QVERIFY(killed.claimed());
    const QString deadSocket =
        pindra::PindraRuntimeFolder() + u'/' +
        pindra::WindowSocketName::createNew(QStringLiteral("TFormNote"), {}).fileName();
    {
        const std::optional<pindra::UnixSocketAddress> address =
            pindra::UnixSocketAddress::fromPath(deadSocket);
        QVERIFY(address);
        // A datagram socket bound to the path and closed at once leaves a socket file that nothing
        // listens on.
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        QCOMPARE(::bind(fd, address->get(), address->length), 0);
        ::close(fd);
    }
    // A live window socket and a live claim, both of which must survive the run.
    const pindra::MessageWindow liveWindow(QStringLiteral("TFormNote"), QStringLiteral("live"));
    const NoteFileClaim liveClaim = NoteFileClaim::Claim(notes_, Created.addDays(1), claims);
    QCOMPARE(ClaimFiles(claims).size(), 2);

    // Removes the dead socket and the killed child's claim, and only those.
    PruneStaleNoteRuntimeFiles();
    QVERIFY(!QFileInfo::exists(deadSocket));
    QVERIFY(QFileInfo::exists(liveWindow.handle().socketPath()));
    QCOMPARE(ClaimFiles(claims).size(), 1);
}

QTEST_GUILESS_MAIN(TestStaleNoteClaims)
#include "tst_stale_note_claims.moc"
