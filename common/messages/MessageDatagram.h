#pragma once

#include "common/messages/PostedMessage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace pindra {

// The wire form of a posted message: one fixed-size datagram, little-endian,
// magic "PNDM", format version, message number, a reserved zero, wParam, lParam.
constexpr qsizetype MessageDatagramSize = 32;

QByteArray EncodeMessageDatagram(const PostedMessage &message);

// Empty for anything that is not exactly one well-formed datagram of our format.
std::optional<PostedMessage> DecodeMessageDatagram(QByteArrayView datagram);

} // namespace pindra
