// A note text file as the note program and the notes list read it. Whatever the bytes, the decoded
// text encodes to what the note program writes (a byte-order mark, UTF-16 LE, CR LF breaks) and
// that decodes back to the same text.
#include "common/text/TextFile.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>

using namespace pindra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeNoteText(bytes);
    PINDRA_FUZZ_REQUIRE(!text.contains(QLatin1Char('\r')));

    const QByteArray encoded = EncodeNoteText(text);
    PINDRA_FUZZ_REQUIRE(encoded.startsWith("\xFF\xFE"));
    PINDRA_FUZZ_REQUIRE(encoded.size() == 2 + 2 * (text.size() + text.count(QLatin1Char('\n'))));
    PINDRA_FUZZ_REQUIRE(DecodeNoteText(encoded) == text);
    return 0;
}
