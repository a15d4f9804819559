// The recovery file a note save leaves next to the note. A record that decodes is exactly the
// record of its content and inode (or, from an earlier version, no longer than that), and any bytes
// as content make a record that decodes to them.
#include "common/text/RecoveryRecord.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>
#include <QtEndian>

using namespace pindra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<RecoveryRecord> decoded = DecodeRecoveryRecord(bytes)) {
        const QByteArray encoded = EncodeRecoveryRecord(decoded->content, decoded->inode);
        PINDRA_FUZZ_REQUIRE(encoded == bytes || (!decoded->inode && bytes.size() < encoded.size()));
        PINDRA_FUZZ_REQUIRE(RecoveryRecordSize(decoded->content.size()) >= bytes.size());
    }
    // The first eight bytes, when there are so many, are an inode.
    const std::optional<quint64> inode =
        bytes.size() >= 8 ? std::optional<quint64>(qFromLittleEndian<quint64>(bytes.data())) : std::nullopt;
    const QByteArray record = EncodeRecoveryRecord(bytes, inode);
    const std::optional<RecoveryRecord> decoded = DecodeRecoveryRecord(record);
    PINDRA_FUZZ_REQUIRE(decoded && decoded->content == bytes.toByteArray());
    PINDRA_FUZZ_REQUIRE(decoded->inode == (inode == quint64(0) ? std::nullopt : inode));
    // A record cut short by a crash is never taken for a complete one.
    PINDRA_FUZZ_REQUIRE(!DecodeRecoveryRecord(QByteArrayView(record).chopped(1)));
    return 0;
}
