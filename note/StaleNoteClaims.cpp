#include "note/StaleNoteClaims.h"

#include "common/messages/StaleWindowSockets.h"
#include "common/system/FileDescriptor.h"
#include "note/NoteFileClaim.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pindra;

namespace {

// Claim files are named after the SHA-1 of the note's path, in hexadecimal.
bool IsClaimFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{40}\\.claim$"));
    return pattern.match(name).hasMatch();
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A live note holds its claim file locked for as long as it runs and removes the file before it lets
// go. So when the lock can be had at once, the claim is dead: remove it while holding the lock, so
// that nobody else can take it up meanwhile, and only when the path still names the file locked (a
// note that locked a file we removed sees it gone and starts over with a new one).
bool RemoveIfDead(const QByteArray &path)
{
    const FileDescriptor file(
        ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        return false;
    struct stat locked = {};
    if (::fstat(file.get(), &locked) != 0 || !S_ISREG(locked.st_mode) || locked.st_uid != ::geteuid())
        return false;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return false; // held by a live note (or not lockable at all): leave it
    struct stat named = {};
    if (::lstat(path.constData(), &named) != 0 || !SameFile(locked, named))
        return false;
    return ::unlink(path.constData()) == 0; // the lock on the removed file goes with the descriptor
}

} // namespace

int PruneStaleNoteClaims(const QString &claimFolder)
{
    if (claimFolder.isEmpty())
        return 0;
    const QStringList files =
        QDir(claimFolder).entryList({QStringLiteral("*.claim")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    int removed = 0;
    for (const QString &file : files) {
        if (IsClaimFileName(file) && RemoveIfDead(QFile::encodeName(claimFolder + u'/' + file)))
            ++removed;
    }
    return removed;
}

void PruneStaleNoteRuntimeFiles()
{
    PruneStaleWindowSockets();
    PruneStaleNoteClaims(NoteClaimFolder());
}
