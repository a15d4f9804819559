#include "common/messages/MessageRegistry.h"

#include "common/messages/RuntimeFolder.h"
#include "common/system/FileDescriptor.h"
#include "common/system/FileLock.h"
#include "common/system/WriteAll.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

// The registry is an append-only text file in the runtime folder, one registered name per line
// (case-folded, percent-encoded UTF-8); a name's number is 0xC000 + its line index. Every process
// reads and extends it under an exclusive lock, so all of them agree on the numbers. Lines are
// never rewritten or removed: whatever a line holds, even garbage, keeps its index, so numbers
// handed out earlier stay valid.

namespace {

constexpr MessageNumber FirstNumber = 0xC000;
constexpr qsizetype MaxEntries = 0x4000;
constexpr qsizetype MaxNameLength = 255;
constexpr int LockTimeoutMs = 2000;

const char RegistryFileName[] = "/message-names.v1";

QByteArray RegistryKey(const QString &name)
{
    return name.toCaseFolded().toUtf8().toPercentEncoding();
}

struct RegistryScan
{
    qsizetype foundIndex = -1;
    qsizetype entryCount = 0;
    bool endsWithNewline = true;
    bool readFailed = false;
};

// Streams through the file so that a huge or binary registry costs time, never memory.
RegistryScan ScanRegistry(int fd, const QByteArray &key)
{
    RegistryScan scan;
    QByteArray line;
    bool lineTooLong = false;
    auto finishLine = [&] {
        if (scan.foundIndex < 0 && !lineTooLong && line == key)
            scan.foundIndex = scan.entryCount;
        ++scan.entryCount;
        line.clear();
        lineTooLong = false;
    };

    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            scan.readFailed = true;
            return scan;
        }
        if (got == 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                finishLine();
            } else if (!lineTooLong) {
                line.append(buffer[i]);
                lineTooLong = line.size() > key.size();
            }
        }
        scan.endsWithNewline = buffer[got - 1] == '\n';
    }
    // A last line without its newline is an entry too; appending first completes it.
    if (!scan.endsWithNewline)
        finishLine();
    return scan;
}

MessageNumber NumberAt(qsizetype index)
{
    return FirstNumber + MessageNumber(index);
}

MessageNumber LookUpOrAppend(int fd, const QByteArray &key)
{
    const RegistryScan scan = ScanRegistry(fd, key);
    if (scan.readFailed)
        return 0;
    if (scan.foundIndex >= 0)
        return scan.foundIndex < MaxEntries ? NumberAt(scan.foundIndex) : 0;
    if (scan.entryCount >= MaxEntries)
        return 0;
    const QByteArray entry = (scan.endsWithNewline ? QByteArray() : QByteArray("\n")) + key + '\n';
    if (::lseek(fd, 0, SEEK_END) < 0 || WriteAll(fd, entry) != 0)
        return 0;
    return NumberAt(scan.entryCount);
}

} // namespace

MessageNumber RegisterMessageName(const QString &name)
{
    if (name.isEmpty() || name.size() > MaxNameLength || !name.isValidUtf16())
        return 0;
    const QString folder = PindraRuntimeFolder();
    if (folder.isEmpty())
        return 0;

    const QByteArray path = QFile::encodeName(folder + QLatin1String(RegistryFileName));
    FileDescriptor file(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0)
        return 0;
    struct stat info
    {
    };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return 0;
    // A peer that stopped while holding the lock must not hang this program for good.
    if (LockExclusive(file.get(), QDeadlineTimer(LockTimeoutMs)) != 0)
        return 0;
    return LookUpOrAppend(file.get(), RegistryKey(name));
}

} // namespace pindra
