// A datagram from another process on a window's socket. It is rejected, or it is exactly one
// message: the one whose datagram it is, byte for byte.
#include "common/messages/MessageDatagram.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>

using namespace pindra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<PostedMessage> message = DecodeMessageDatagram(bytes);
    if (!message)
        return 0;
    PINDRA_FUZZ_REQUIRE(bytes.size() == MessageDatagramSize);
    PINDRA_FUZZ_REQUIRE(EncodeMessageDatagram(*message) == bytes);
    return 0;
}
