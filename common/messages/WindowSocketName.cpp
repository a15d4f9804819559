/*
 * Builds, parses and orders the file names of window sockets, and derives the window key they
 * carry. createNew fills a name from the key, the wall clock, the process id and a per-process
 * counter, and fileName writes those as dot-separated fields. parse accepts only names whose
 * fields have exactly the characters and lengths fileName produces, so any other file in the
 * runtime folder is rejected.
 */
#include "common/messages/WindowSocketName.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <tuple>
#include <unistd.h>

namespace pindra {

namespace {

// An unpadded base64url encoding of the 16-byte digest is always 22 characters long.
constexpr qsizetype KeyLength = 22;
// The creation time is written as 16 zero-padded lower-case hex digits, the width of any 64-bit
// value, so parse can demand that exact width.
constexpr qsizetype CreatedLength = 16;
constexpr qsizetype KeyHashBytes = 16;

quint64 WallClockNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return quint64(now.tv_sec) * 1000000000u + quint64(now.tv_nsec);
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsBase64UrlChar(QChar c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' || c == u'_';
}

bool IsLowerHexDigit(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f');
}

template <typename Predicate>
bool AllOf(QStringView text, qsizetype minLength, qsizetype maxLength, Predicate accepted)
{
    return text.size() >= minLength && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), accepted);
}

} // namespace

QString WindowKey(const QString &className, const QString &caption, const QString &session)
{
    // Hash the UTF-16 units themselves, each string but the last with its length in front, so that
    // every triple of strings, whatever characters they hold, gets its own key.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each length is hashed as 8 raw bytes in the machine's byte order, and each string as 2 bytes
    // per UTF-16 unit. Only the session, which comes last, goes in without a length, because
    // nothing follows it that could shift a boundary.
    for (const QString *text : {&className, &caption}) {
        const quint64 length = quint64(text->size());
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(text->utf16()), text->size() * 2));
    }
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(session.utf16()), session.size() * 2));
    const QByteArray digest = hash.result().left(KeyHashBytes);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString WindowSocketName::fileName() const
{
    return QStringLiteral("w.%1.%2.%3.%4")
        .arg(key)
        .arg(createdNs, int(CreatedLength), 16, QLatin1Char('0'))
        .arg(pid)
        .arg(serial);
}

bool WindowSocketName::isNewerThan(const WindowSocketName &other) const
{
    // Creation time decides first. Pid and serial only break ties between windows made in the same
    // nanosecond, so two names from one process never compare equal.
    return std::tie(createdNs, pid, serial) > std::tie(other.createdNs, other.pid, other.serial);
}

WindowSocketName WindowSocketName::createNew(const QString &className, const QString &caption)
{
    // Atomic so that windows created at the same time on different threads still get distinct
    // serials. Counting starts at 1.
    static std::atomic<quint64> nextSerial{1};
    WindowSocketName name;
    name.key = WindowKey(className, caption);
    name.createdNs = WallClockNanoseconds();
    name.pid = ::getpid();
    name.serial = nextSerial++;
    return name;
}

std::optional<WindowSocketName> WindowSocketName::parse(const QString &fileName)
{
    const QStringList parts = fileName.split(u'.');
    // Exactly five parts means exactly four dots. The base64url alphabet holds no dot, so no key
    // can split into extra fields. The pid may have up to 10 digits and the serial up to 19.
    if (parts.size() != 5 || parts[0] != u"w" || !AllOf(parts[1], KeyLength, KeyLength, IsBase64UrlChar) ||
        !AllOf(parts[2], CreatedLength, CreatedLength, IsLowerHexDigit) || !AllOf(parts[3], 1, 10, IsDigit) ||
        !AllOf(parts[4], 1, 19, IsDigit))
        return std::nullopt;
    bool createdOk = false;
    bool pidOk = false;
    bool serialOk = false;
    WindowSocketName name;
    name.key = parts[1];
    // The length checks already keep each field within its type. Sixteen hex digits fit 64 bits,
    // ten digits fit a qint64, and nineteen digits stay below 2^64.
    name.createdNs = parts[2].toULongLong(&createdOk, 16);
    name.pid = parts[3].toLongLong(&pidOk);
    name.serial = parts[4].toULongLong(&serialOk);
    if (!createdOk || !pidOk || !serialOk)
        return std::nullopt;
    return name;
}

} // namespace pindra
