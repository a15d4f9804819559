/*
 * Encodes a PostedMessage into a 32-byte little-endian datagram and decodes it back. Four 32-bit
 * fields sit at offsets 0, 4, 8 and 12, then two 64-bit fields at 16 and 24, ending exactly at
 * byte 32. Decoding refuses a wrong size, magic, version or a non-zero reserved field, so stray
 * datagrams produce no message.
 */
#include "common/messages/MessageDatagram.h"

#include <QtEndian>

namespace pindra {

namespace {

constexpr quint32 Magic = 0x4D444E50; // "PNDM" as little-endian bytes
constexpr quint32 FormatVersion = 1;

constexpr qsizetype MagicOffset = 0;
constexpr qsizetype VersionOffset = 4;
constexpr qsizetype NumberOffset = 8;
constexpr qsizetype ReservedOffset = 12;
constexpr qsizetype WParamOffset = 16;
constexpr qsizetype LParamOffset = 24;

// The caller must keep offset plus sizeof(T) within bytes; DecodeMessageDatagram checks the size
// first so this holds.
template <typename T> T ReadAt(QByteArrayView bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.data() + offset);
}

template <typename T> void WriteAt(QByteArray &bytes, qsizetype offset, T value)
{
    qToLittleEndian<T>(value, bytes.data() + offset);
}

} // namespace

QByteArray EncodeMessageDatagram(const PostedMessage &message)
{
    // Zero-filled, so every byte not written below stays zero.
    QByteArray bytes(MessageDatagramSize, '\0');
    WriteAt<quint32>(bytes, MagicOffset, Magic);
    WriteAt<quint32>(bytes, VersionOffset, FormatVersion);
    WriteAt<quint32>(bytes, NumberOffset, message.msg);
    WriteAt<quint32>(bytes, ReservedOffset, 0);
    WriteAt<qint64>(bytes, WParamOffset, message.wParam);
    WriteAt<qint64>(bytes, LParamOffset, message.lParam);
    return bytes;
}

std::optional<PostedMessage> DecodeMessageDatagram(QByteArrayView datagram)
{
    // The size check comes first, so no read below goes past the end.
    if (datagram.size() != MessageDatagramSize)
        return std::nullopt;
    if (ReadAt<quint32>(datagram, MagicOffset) != Magic ||
        ReadAt<quint32>(datagram, VersionOffset) != FormatVersion ||
        ReadAt<quint32>(datagram, ReservedOffset) != 0)
        return std::nullopt;
    PostedMessage message;
    // The message number travels as 32 bits and both parameters as signed 64 bits, so -1 encodes
    // as eight 0xFF bytes and decodes back to -1.
    message.msg = ReadAt<quint32>(datagram, NumberOffset);
    message.wParam = ReadAt<qint64>(datagram, WParamOffset);
    message.lParam = ReadAt<qint64>(datagram, LParamOffset);
    return message;
}

} // namespace pindra
