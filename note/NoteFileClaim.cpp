#include "note/NoteFileClaim.h"

#include "common/messages/RuntimeFolder.h"
#include "note/NoteFileNames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace pindra;

namespace {

// Gives up searching after a day of taken names; the note then keeps the plain time-stamped name.
constexpr int maxSecondsAhead = 24 * 60 * 60;

bool NoteFilesExist(const QString &textFileName)
{
    return QFileInfo::exists(textFileName) || QFileInfo::exists(NoteParametersFileName(textFileName));
}

// The claim file is named after a hash of the full path, so notes folders of different sessions
// never block each other and no path has to be escaped.
QByteArray ClaimPathFor(const QString &claimFolder, const QString &textFileName)
{
    const QByteArray hash = QCryptographicHash::hash(textFileName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QFile::encodeName(claimFolder) + '/' + hash + ".claim";
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An open, locked descriptor of claimPath, or -1 when another note holds it. The owner unlinks the file
// when it lets go, so a lock taken on a file that has meanwhile been unlinked (or replaced) is worthless:
// check that the path still names the locked file, and try again if not.
int LockClaimFile(const QByteArray &claimPath, bool *unusable)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(claimPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            *unusable = true;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            *unusable = !held;
            return -1;
        }
        struct stat locked
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &locked) == 0 && ::stat(claimPath.constData(), &named) == 0 &&
            SameFile(locked, named))
            return fd;
        ::close(fd);
    }
    *unusable = true;
    return -1;
}

} // namespace

NoteFileClaim::NoteFileClaim(NoteFileClaim &&other) noexcept
    : textFileName_(std::move(other.textFileName_)), claimPath_(std::move(other.claimPath_)),
      claimFd_(std::exchange(other.claimFd_, -1))
{}

NoteFileClaim &NoteFileClaim::operator=(NoteFileClaim &&other) noexcept
{
    if (this != &other) {
        release();
        textFileName_ = std::move(other.textFileName_);
        claimPath_ = std::move(other.claimPath_);
        claimFd_ = std::exchange(other.claimFd_, -1);
    }
    return *this;
}

NoteFileClaim::~NoteFileClaim()
{
    release();
}

void NoteFileClaim::release()
{
    if (claimFd_ >= 0) {
        // Unlink while still holding the lock, so nobody can lock the old file and think it current.
        ::unlink(claimPath_.constData());
        ::close(claimFd_);
        claimFd_ = -1;
    }
    claimPath_.clear();
}

NoteFileClaim NoteFileClaim::Claim(const QString &notesFolder, const QDateTime &createdAt,
                                   const QString &claimFolder)
{
    NoteFileClaim claim;
    bool claimsUsable = !claimFolder.isEmpty();
    for (int ahead = 0; ahead <= maxSecondsAhead; ++ahead) {
        const QString candidate = notesFolder + NoteTextFileBaseName(createdAt.addSecs(ahead));
        if (NoteFilesExist(candidate))
            continue;
        if (!claimsUsable) {
            claim.textFileName_ = candidate;
            return claim;
        }
        const QByteArray claimPath = ClaimPathFor(claimFolder, candidate);
        bool unusable = false;
        const int fd = LockClaimFile(claimPath, &unusable);
        if (fd < 0) {
            if (unusable) {
                // Without a working claim folder the files on disk are all we can go by.
                claimsUsable = false;
                --ahead;
            }
            continue;
        }
        claim.claimFd_ = fd;
        claim.claimPath_ = claimPath;
        // A note that held this name may have saved and ended between our look and our lock.
        if (NoteFilesExist(candidate)) {
            claim.release();
            continue;
        }
        claim.textFileName_ = candidate;
        return claim;
    }
    claim.textFileName_ = notesFolder + NoteTextFileBaseName(createdAt);
    return claim;
}

QString NoteClaimFolder()
{
    const QString runtime = PindraRuntimeFolder();
    if (runtime.isEmpty())
        return {};
    const QString folder = runtime + QStringLiteral("/note-claims");
    return EnsurePrivateFolder(folder) ? folder : QString();
}
