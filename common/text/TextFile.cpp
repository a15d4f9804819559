/*
 * Turns note files into text and back. Loading reads the file through ReadNoteFile with a size
 * cap, and reports failures as a message built from the read status. Decoding chooses the encoding
 * by byte-order mark and then turns every line break into "\n". Saving always writes UTF-16 LE
 * with a mark and CR LF breaks through SaveInPlace.
 */
#include "common/text/TextFile.h"

#include "common/system/RegularFileRead.h"
#include "common/text/InPlaceSave.h"
#include "common/text/NoteFileReader.h"
#include "common/text/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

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
    // Five bytes give two code units plus one replacement character, so the string gets one extra
    // slot when the byte count is odd.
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
    // A single invalid sequence anywhere, such as a lone 0xE9 byte, switches the whole text to
    // Windows-1252, so valid UTF-8 elsewhere in it is read byte by byte.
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
    // CR LF must be replaced before the lone CR; the other order would turn each CR LF into two
    // breaks.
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
    // Gives, for example, "Cannot open file \"/abs/path\". The file is too large."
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
    // The error pointer is optional; a null pointer drops the message.
    if (error)
        *error = text;
}

QString ReadFailureReason(const NoteFileText &note)
{
    switch (note.status) {
    case RegularFileContent::Status::NotRegularFile:
        return NotRegularFileReason();
    case RegularFileContent::Status::TooLarge:
        return QStringLiteral("The file is too large.");
    // Every status not named above takes its text from the system error code the read reported.
    default:
        return SystemReason(note.errorCode);
    }
}
} // namespace

QString DecodeNoteText(const QByteArray &bytes)
{
    return NormalizeLineBreaks(DecodeWithoutLineBreakChange(bytes));
}

std::optional<QString> LoadTextFile(const QString &path, QString *error)
{
    NoteFileText note = ReadNoteFile(path, MaxTextFileBytes);
    if (note.status != RegularFileContent::Status::Read) {
        SetError(error, FailureText("Cannot open file", path, ReadFailureReason(note)));
        return std::nullopt;
    }
    return std::move(note.text);
}

QStringList LoadTextFileLines(const QString &path)
{
    const std::optional<QString> text = LoadTextFile(path);
    // An empty file gives no lines, rather than one empty line from split().
    if (!text || text->isEmpty())
        return {};
    QStringList lines = text->split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the last entry is dropped; "a\nb" keeps both lines
    // as they are.
    if (text->endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QByteArray EncodeNoteText(const QString &text)
{
    QByteArray bytes;
    // Four bytes per character cover the worst case, where every character is a lone break that
    // grows into CR LF.
    bytes.reserve(2 + 4 * text.size());
    bytes.append(Utf16LeMark, 2);
    // Writes the low byte first, for little-endian order.
    const auto appendUnit = [&bytes](char16_t unit) {
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit == u'\r' || unit == u'\n') {
            // A CR LF pair is consumed as one break, so "a\r\nb" and "a\nb" both encode as FF FE
            // 61 00 0D 00 0A 00 62 00.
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

bool SaveTextFile(const QString &path, const QString &text, QString *error)
{
    // SaveInPlace returns 0 on success; otherwise it returns NotRegularFileError or a system error
    // code for strerror.
    const int failure = SaveInPlace(path, EncodeNoteText(text));
    if (failure == 0)
        return true;
    SetError(error, CreateFailure(path, failure == NotRegularFileError ? NotRegularFileReason()
                                                                       : SystemReason(failure)));
    return false;
}

} // namespace pindra
