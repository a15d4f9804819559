// A note's restore record as the host and a restored note read it. A record that loads holds only
// values a note can take, its time left never exceeds what it had, and written again it loads back
// the same; any cut of the written file short of its end never loads.
#include "common/settings/IniFile.h"
#include "common/settings/RestoreRecordFile.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

using namespace pindra;

namespace {

QByteArray Written(const RestoreRecord &record)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.ini"));
    QFile::remove(path);
    IniFile file(path);
    record.Save(file);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<RestoreRecord> record = RestoreRecord::Load(IniSnapshot::FromBytes(bytes));
    if (!record)
        return 0;
    PINDRA_FUZZ_REQUIRE(record->noteType >= 0 && record->noteType <= 4);
    PINDRA_FUZZ_REQUIRE(record->fontPointSize >= 1 && record->fontPointSize <= 500);
    PINDRA_FUZZ_REQUIRE(record->remainingSeconds >= 0 && record->width >= 0 && record->height >= 0);
    for (const qint64 now : {record->writtenAt, record->deadline, qint64(0), qint64(1) << 40}) {
        const qint64 left = RemainingAfterRestore(*record, now);
        PINDRA_FUZZ_REQUIRE(left >= 0 && left <= record->remainingSeconds);
    }
    const QByteArray written = Written(*record);
    const std::optional<RestoreRecord> reread = RestoreRecord::Load(IniSnapshot::FromBytes(written));
    PINDRA_FUZZ_REQUIRE(reread && *reread == *record);
    PINDRA_FUZZ_REQUIRE(!RestoreRecord::Load(IniSnapshot::FromBytes(written.trimmed().chopped(1))));
    return 0;
}
