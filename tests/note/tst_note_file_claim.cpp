// Notes started within one second must each get a text file of their own.
#include "note/NoteFileClaim.h"
#include "note/NoteFileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

// Every test gets a fresh temporary folder from init, so claims and files left by one test never
// reach the next; each test then asks Claim for a name for the fixed creation time and checks
// which second it was given.
class TestNoteFileClaim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstNoteGetsItsOwnSecond();
    void secondNoteInTheSameSecondMovesOn();
    void existingFilesAreSkipped_data();
    void existingFilesAreSkipped();
    void releasedNameIsFreeAgain();
    void claimsAreTakenByAnotherProcessToo();
    void withoutClaimFolderTheNotesFolderDecides();

private:
    // Expected path for a note created secondsAhead seconds after created_. It uses the same
    // naming function as the claim, so the tests check which second was chosen and not the name's
    // format; Name(1), for example, is the name for 21:34:28.
    QString Name(int secondsAhead) const
    {
        return notes_ + NoteTextFileBaseName(created_.addSecs(secondsAhead));
    }

    // Held by pointer so that init can replace it for each test; the folder it replaces is deleted
    // along with its contents.
    std::unique_ptr<QTemporaryDir> dir_;
    QString notes_;
    QString claims_;
    const QDateTime created_{QDate(2022, 4, 1), QTime(21, 34, 27)};
};

void TestNoteFileClaim::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The trailing slash matters because Name appends the base name directly to notes_; without it
    // the files would land beside the folder instead of inside it.
    notes_ = dir_->filePath(QStringLiteral("notes/"));
    claims_ = dir_->filePath(QStringLiteral("claims"));
    QVERIFY(QDir().mkpath(notes_));
    QVERIFY(QDir().mkpath(claims_));
}

void TestNoteFileClaim::firstNoteGetsItsOwnSecond()
{
    const NoteFileClaim claim = NoteFileClaim::Claim(notes_, created_, claims_);
    QCOMPARE(claim.textFileName(), notes_ + QStringLiteral("2022.04.01 21-34-27.txt"));
}

void TestNoteFileClaim::secondNoteInTheSameSecondMovesOn()
{
    // All three claims stay alive together. Each claim still held blocks its second, so the next
    // claim moves one second forward: first gets 21:34:27, second 21:34:28, third 21:34:29.
    const NoteFileClaim first = NoteFileClaim::Claim(notes_, created_, claims_);
    const NoteFileClaim second = NoteFileClaim::Claim(notes_, created_, claims_);
    const NoteFileClaim third = NoteFileClaim::Claim(notes_, created_, claims_);
    QCOMPARE(first.textFileName(), Name(0));
    QCOMPARE(second.textFileName(), Name(1));
    QCOMPARE(third.textFileName(), Name(2));
}

void TestNoteFileClaim::existingFilesAreSkipped_data()
{
    QTest::addColumn<QString>("extension");
    // Either file of a note's pair takes up the second. An existing parameters file on its own is
    // enough to push the claim to the next second.
    QTest::newRow("text file") << ".txt";
    QTest::newRow("parameters file only") << ".npm";
}

void TestNoteFileClaim::existingFilesAreSkipped()
{
    QFETCH(QString, extension);
    QFile earlier(notes_ + QStringLiteral("2022.04.01 21-34-27") + extension);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    const NoteFileClaim claim = NoteFileClaim::Claim(notes_, created_, claims_);
    QCOMPARE(claim.textFileName(), Name(1));
}

void TestNoteFileClaim::releasedNameIsFreeAgain()
{
    NoteFileClaim first = NoteFileClaim::Claim(notes_, created_, claims_);
    first.release();
    QCOMPARE(NoteFileClaim::Claim(notes_, created_, claims_).textFileName(), Name(0));
    // Letting go leaves no claim files behind.
    QCOMPARE(QDir(claims_).entryList(QDir::Files).size(), 0);
}

void TestNoteFileClaim::claimsAreTakenByAnotherProcessToo()
{
    // flock: a lock held by a child process blocks us just like one held in this process.
    const NoteFileClaim held = NoteFileClaim::Claim(notes_, created_, claims_);
    // The child claims while the parent still holds second 0. It reports the result through its
    // exit code, and _exit skips its copied destructors, so the temporary folder is not removed
    // twice.
    const pid_t child = ::fork();
    if (child == 0) {
        const NoteFileClaim other = NoteFileClaim::Claim(notes_, created_, claims_);
        ::_exit(other.textFileName() == Name(1) ? 0 : 1);
    }
    int status = 0;
    // waitpid blocks until the child ends. An exit status of 0 means the child was given Name(1).
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestNoteFileClaim::withoutClaimFolderTheNotesFolderDecides()
{
    // With an empty claim folder no lock is taken, and only the files in the notes folder decide.
    // That folder is empty here, so the claim gets second 0.
    const NoteFileClaim unguarded = NoteFileClaim::Claim(notes_, created_, QString());
    QCOMPARE(unguarded.textFileName(), Name(0));
    // A claim folder that cannot be used is no reason to fail.
    const NoteFileClaim broken =
        NoteFileClaim::Claim(notes_, created_, dir_->filePath(QStringLiteral("missing")));
    // broken also gets second 0 while unguarded is still alive, because without a usable claim
    // folder claims do not block each other.
    QCOMPARE(broken.textFileName(), Name(0));
}

QTEST_GUILESS_MAIN(TestNoteFileClaim)
#include "tst_note_file_claim.moc"
