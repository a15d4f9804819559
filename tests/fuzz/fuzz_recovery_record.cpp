// The recovery file a note save leaves next to the note. A record that decodes is exactly the
// record of its content, and any bytes as content make a record that decodes to them.
#include "common/text/RecoveryRecord.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>

using namespace pindra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<QByteArray> content = DecodeRecoveryRecord(bytes)) {
        PINDRA_FUZZ_REQUIRE(EncodeRecoveryRecord(*content) == bytes);
        PINDRA_FUZZ_REQUIRE(RecoveryRecordSize(content->size()) == bytes.size());
    }
    const QByteArray record = EncodeRecoveryRecord(bytes);
    PINDRA_FUZZ_REQUIRE(DecodeRecoveryRecord(record) == bytes.toByteArray());
    // A record cut short by a crash is never taken for a complete one.
    if (!record.isEmpty())
        PINDRA_FUZZ_REQUIRE(!DecodeRecoveryRecord(QByteArrayView(record).chopped(1)));
    return 0;
}
