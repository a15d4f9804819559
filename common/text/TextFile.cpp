#include "common/text/TextFile.h"

#include "common/system/RegularFileRead.h"
#include "common/text/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pindra {

namespace {
// Far beyond anything typed into a note; keeps a stray huge file from filling the memory.
constexpr qint64 MaxTextFileBytes = 64LL * 1024 * 1024;

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr char Utf16LeMark[] = "\xFF\xFE";
constexpr char Utf16BeMark[] = "\xFE\xFF";

// Code units are taken as they are, so unpaired surrogates survive a load and save; an odd last byte
// becomes a replacement character.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units + bytes.size() % 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < units; ++i) {
        const char *unit = bytes.data() + 2 * i;
        *out++ = QChar(bigEndian ? qFromBigEndian<quint16>(unit) : qFromLittleEndian<quint16>(unit));
    }
    if (bytes.size() % 2)
        *out = QChar::ReplacementCharacter;
    return text;
}

// Stateless: a sequence cut off at the end counts as an error instead of waiting for more bytes.
// ConvertInitialBom: the mark has been looked at already; a second one is text.
QStringDecoder Utf8Decoder()
{
    return QStringDecoder(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
}

QString DecodeUtf8OrWindows1252(QByteArrayView bytes)
{
    QStringDecoder utf8 = Utf8Decoder();
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

QString DecodeWithoutLineBreakChange(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith(Utf8Mark))
        return Utf8Decoder().decode(view.sliced(3)); // bad bytes become replacement characters
    if (view.startsWith(Utf16LeMark))
        return DecodeUtf16(view.sliced(2), false);
    if (view.startsWith(Utf16BeMark))
        return DecodeUtf16(view.sliced(2), true);
    return DecodeUtf8OrWindows1252(view);
}

QString NormalizeLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString SystemReason(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

QString FailureText(const char *what, const QString &path, const QString &reason)
{
    return QStringLiteral("%1 \"%2\". %3")
        .arg(QLatin1String(what), QFileInfo(path).absoluteFilePath(), reason);
}

QString CreateFailure(const QString &path, const QString &reason)
{
    return FailureText("Cannot create file", path, reason);
}

QString NotRegularFileReason()
{
    return QStringLiteral("Not a regular file.");
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString ReadFailureReason(const RegularFileContent &content)
{
    switch (content.status) {
    case RegularFileContent::Status::NotRegularFile:
        return NotRegularFileReason();
    case RegularFileContent::Status::TooLarge:
        return QStringLiteral("The file is too large.");
    default:
        return SystemReason(content.errorCode);
    }
}
} // namespace

QString DecodeNoteText(const QByteArray &bytes)
{
    return NormalizeLineBreaks(DecodeWithoutLineBreakChange(bytes));
}

std::optional<QString> LoadTextFile(const QString &path, QString *error)
{
    const RegularFileContent content = ReadRegularFile(path, MaxTextFileBytes);
    if (content.status != RegularFileContent::Status::Read) {
        SetError(error, FailureText("Cannot open file", path, ReadFailureReason(content)));
        return std::nullopt;
    }
    return DecodeNoteText(content.bytes);
}

QStringList LoadTextFileLines(const QString &path)
{
    const std::optional<QString> text = LoadTextFile(path);
    if (!text || text->isEmpty())
        return {};
    QStringList lines = text->split(QLatin1Char('\n'));
    if (text->endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QByteArray EncodeNoteText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(2 + 4 * text.size());
    bytes.append(Utf16LeMark, 2);
    const auto appendUnit = [&bytes](char16_t unit) {
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            appendUnit(u'\r');
            appendUnit(u'\n');
        } else {
            appendUnit(unit);
        }
    }
    return bytes;
}

namespace {
// Opens the note file for writing without truncating it; tells whether this call created it.
int OpenForInPlaceWrite(const QByteArray &nativePath, bool *created)
{
    // O_NONBLOCK keeps a named pipe at the path from blocking; regular files ignore it.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(nativePath.constData(), flags | O_CREAT | O_EXCL, 0666);
    *created = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(nativePath.constData(), flags);
    return fd;
}

bool IsOutOfSpace(int errorCode)
{
    return errorCode == ENOSPC || errorCode == EDQUOT || errorCode == EFBIG || errorCode == EIO;
}

// Writes all bytes from the start of the file; returns 0 or the errno of the failure.
int WriteFromStart(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t done =
            ::pwrite(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written), written);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += done;
    }
    return 0;
}

// Replaces the content of an open regular file; returns 0 or the errno of the failure.
int ReplaceContent(int fd, const QByteArray &bytes, off_t oldSize)
{
    const auto newSize = static_cast<off_t>(bytes.size());
    // Claim the room first: running out of space then fails before a single old byte is overwritten.
    if (newSize > oldSize) {
        const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (error != 0 && IsOutOfSpace(error)) {
            (void)::ftruncate(fd, oldSize);
            return error;
        }
    }
    if (const int error = WriteFromStart(fd, bytes))
        return error;
    if (::ftruncate(fd, newSize) != 0)
        return errno;
    return 0;
}
} // namespace

bool SaveTextFile(const QString &path, const QString &text, QString *error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    bool created = false;
    const int fd = OpenForInPlaceWrite(nativePath, &created);
    if (fd < 0) {
        SetError(error, CreateFailure(path, SystemReason(errno)));
        return false;
    }

    QString failure;
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        failure = SystemReason(errno);
    else if (!S_ISREG(info.st_mode))
        failure = NotRegularFileReason();
    else if (const int writeError = ReplaceContent(fd, EncodeNoteText(text), info.st_size))
        failure = SystemReason(writeError);

    // Late write errors (network file systems, quotas) may only show up when closing.
    if (::close(fd) != 0 && failure.isEmpty() && errno != EINTR)
        failure = SystemReason(errno);
    if (failure.isEmpty())
        return true;
    if (created)
        ::unlink(nativePath.constData());
    SetError(error, CreateFailure(path, failure));
    return false;
}

} // namespace pindra
