// SplitText over any text and delimiter (version texts from the web, lists in settings). The list
// is refilled, not appended to; parts come from the text; unquoted parts hold neither the
// delimiter nor a separating space.
#include "common/text/SplitText.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QStringList>

using namespace pindra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes are the delimiter, the rest is UTF-16 so that every code unit occurs.
    const QChar delimiter(char16_t(data[0] | (data[1] << 8)));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(data + 2), qsizetype((size - 2) / 2));

    QStringList parts;
    SplitText(delimiter, text, parts);
    QStringList refilled{QStringLiteral("left over")};
    SplitText(delimiter, text, refilled);
    PINDRA_FUZZ_REQUIRE(parts == refilled);

    PINDRA_FUZZ_REQUIRE(parts.size() <= text.size() + 1);
    qsizetype total = 0;
    for (const QString &part : parts)
        total += part.size();
    PINDRA_FUZZ_REQUIRE(total <= text.size());

    if (!text.contains(QLatin1Char('"'))) {
        for (const QString &part : parts) {
            PINDRA_FUZZ_REQUIRE(!part.contains(delimiter));
            for (const QChar c : part)
                PINDRA_FUZZ_REQUIRE(c.unicode() > 0x20);
        }
    }
    return 0;
}
