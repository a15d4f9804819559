// Version texts as they come from the web, compared with IsNewerVersion. A text is never newer
// than itself, and of two texts at most one is the newer.
#include "common/paths/VersionCompare.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>

using namespace pindra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Two texts, split at the first NUL; without one, the second is the program's own version.
    const qsizetype split = bytes.indexOf('\0');
    const QString first = QString::fromUtf8(split < 0 ? bytes : bytes.first(split));
    const QString second =
        split < 0 ? QStringLiteral("1.4.4.182") : QString::fromUtf8(bytes.sliced(split + 1));

    PINDRA_FUZZ_REQUIRE(!IsNewerVersion(first, first));
    PINDRA_FUZZ_REQUIRE(!IsNewerVersion(second, second));
    PINDRA_FUZZ_REQUIRE(!(IsNewerVersion(first, second) && IsNewerVersion(second, first)));
    // A trailing line break does no harm.
    PINDRA_FUZZ_REQUIRE(IsNewerVersion(first, second) ==
                        IsNewerVersion(first, second + QStringLiteral("\r\n")));
    return 0;
}
