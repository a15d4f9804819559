// A version file's response as the update check reads it: the Content-Type header and the body
// bytes, decoded to the version text that is compared and shown. Decoding settles the text: a
// well-formed text encoded again in the same charset decodes to itself. Without a charset the body is UTF-8.
// The text is never newer than itself, as the check compares it with the running version. As the
// update offer shows it, it is one line of at most 64 characters, with nothing hidden in it, and
// shaping it again changes nothing.
#include "common/paths/VersionCompare.h"
#include "components/BodyText.h"
#include "components/VersionText.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

using namespace pindra;

namespace {

// The charset DecodeBody decodes by, when Qt's own converters know it.
std::optional<QStringConverter::Encoding> KnownCharset(const QByteArray &contentType)
{
    const QByteArray charset = CharsetOf(contentType);
    return charset.isEmpty() ? QStringConverter::Utf8
                             : QStringConverter::encodingForName(charset.constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte is the header's length, the header follows, the rest is the body.
    const size_t headerSize = std::min<size_t>(data[0], size - 1);
    const QByteArray contentType(reinterpret_cast<const char *>(data + 1), qsizetype(headerSize));
    const QByteArray body(reinterpret_cast<const char *>(data + 1 + headerSize),
                          qsizetype(size - 1 - headerSize));

    const QString text = DecodeBody(body, contentType);
    if (!contentType.contains(';'))
        PINDRA_FUZZ_REQUIRE(text == QString::fromUtf8(body));

    // Qt's UTF-32 decoder turns code points beyond U+10FFFF into lone surrogates, which no encoder
    // writes back; such a text is still only compared and shown as it is.
    const std::optional<QStringConverter::Encoding> encoding = KnownCharset(contentType);
    if (encoding && text.isValidUtf16()) {
        QStringEncoder encode(*encoding);
        const QByteArray again = encode.encode(text);
        PINDRA_FUZZ_REQUIRE(DecodeBody(again, contentType) == text);
    }

    const QString shown = ShownVersionText(text);
    PINDRA_FUZZ_REQUIRE(shown.isValidUtf16());
    PINDRA_FUZZ_REQUIRE(shown.toUcs4().size() <= MaxShownVersionLength);
    for (const char32_t c : shown.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        PINDRA_FUZZ_REQUIRE(category != QChar::Other_Control && category != QChar::Other_Format &&
                            category != QChar::Separator_Line && category != QChar::Separator_Paragraph);
    }
    PINDRA_FUZZ_REQUIRE(ShownVersionText(shown) == shown);

    PINDRA_FUZZ_REQUIRE(!IsNewerVersion(text, text));
    IsNewerVersion(QStringLiteral("1.4.4.182"), text);
    return 0;
}
