#include "note/NoteFileClaim.h"

#include "common/messages/RuntimeFolder.h"
#include "note/NoteFileNames.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <cerrno>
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
QString ClaimPathFor(const QString &claimFolder, const QString &textFileName)
{
    const QByteArray hash = QCryptographicHash::hash(textFileName.toUtf8(), QCryptographicHash::Sha1).toHex();
    return claimFolder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".claim");
}

} // namespace

void NoteFileClaim::release()
{
    // The claim file goes before the lock does, so nobody can lock the old file and think it current.
    claimLock_.release();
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
        // Never waits: a name that another note holds is skipped at once.
        ScopedFileLock lock(ClaimPathFor(claimFolder, candidate), QDeadlineTimer(0));
        if (!lock.isLocked()) {
            if (lock.errorCode() != EWOULDBLOCK) {
                // Without a working claim folder the files on disk are all we can go by.
                claimsUsable = false;
                --ahead;
            }
            continue;
        }
        claim.claimLock_ = std::move(lock);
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
