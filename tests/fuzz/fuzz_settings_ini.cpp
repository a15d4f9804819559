// A settings file as IniFile reads it (DecodeNoteText, then IniDocument). Every key the file had
// keeps its value when another key is written and the text goes to disk and back the way IniFile
// writes it; the written key reads back; values survive quoting.
#include "common/settings/IniDocument.h"
#include "common/settings/IniValueFormat.h"
#include "common/text/TextFile.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <utility>
#include <vector>

using namespace pindra;

namespace {

QString TrimIniBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsIniBlank(text[start]))
        ++start;
    while (end > start && IsIniBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// IniFile writes UTF-8, which cannot hold a lone surrogate of a UTF-16 file: it becomes U+FFFD.
// A value may start with U+FEFF, which is no byte-order mark there.
QString ThroughUtf8(const QString &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(text.toUtf8());
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names the file may hold, collected loosely: the document itself decides which of them exist.
std::vector<std::pair<QString, QString>> CandidateKeys(const QString &text)
{
    std::vector<std::pair<QString, QString>> keys;
    QString section;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = TrimIniBlanks(line);
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            section = TrimIniBlanks(QStringView(trimmed).sliced(1, trimmed.indexOf(QLatin1Char(']')) - 1));
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals > 0)
            keys.emplace_back(section, TrimIniBlanks(QStringView(trimmed).first(equals)));
    }
    return keys;
}

void CheckValueFormats(const QString &stored)
{
    ParseIniInteger(stored);
    ParseIniFloat(stored, QLocale::c());
    ParseIniFloat(stored, QLocale(QLocale::German));
    const QString value = UnquoteIniString(stored);
    if (!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        PINDRA_FUZZ_REQUIRE(UnquoteIniString(TrimIniBlanks(QuoteIniString(value))) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeNoteText(bytes);
    IniDocument document = IniDocument::fromText(text);

    std::vector<std::pair<std::pair<QString, QString>, std::optional<QString>>> before;
    for (auto &key : CandidateKeys(text)) {
        // A name with a lone surrogate is not one any caller can pass, and it changes on the way.
        if (!IsValidIniSectionName(key.first) || !IsValidIniKeyName(key.second) ||
            !key.first.isValidUtf16() || !key.second.isValidUtf16())
            continue;
        const std::optional<QString> value = document.value(key.first, key.second);
        if (value)
            CheckValueFormats(*value);
        before.emplace_back(std::move(key), value);
        if (before.size() >= 64)
            break;
    }

    // One key of the file, if any, is rewritten, and one fresh key is added.
    const QString section = before.empty() ? QStringLiteral("Parameters") : before.front().first.first;
    const QString key = before.empty() ? QStringLiteral("Color") : before.front().first.second;
    const QString written = QStringLiteral("4259839");
    const QString freshSection = QStringLiteral("Fuzz Section");
    const QString freshKey = QStringLiteral("Fuzz Key");
    document.setValue(section, key, written);
    document.setValue(freshSection, freshKey, written);

    // IniFile writes UTF-8 and reads with DecodeNoteText.
    const IniDocument reread = IniDocument::fromText(DecodeNoteText(document.toText().toUtf8()));
    PINDRA_FUZZ_REQUIRE(reread.value(section, key) == written);
    PINDRA_FUZZ_REQUIRE(reread.value(freshSection, freshKey) == written);
    for (const auto &[name, value] : before) {
        if ((SameName(name.first, section) && SameName(name.second, key)) ||
            (SameName(name.first, freshSection) && SameName(name.second, freshKey)))
            continue;
        PINDRA_FUZZ_REQUIRE(reread.value(name.first, name.second) ==
                            (value ? std::optional(ThroughUtf8(*value)) : value));
    }
    return 0;
}
