// The notes list's readers of one note's files: the colour from a parameters file, and the search
// over a note's decoded text. A search finds what it finds in the note's lines joined with CR LF.
#include "browser/NoteFiles.h"
#include "browser/NoteSearch.h"
#include "common/text/TextFile.h"
#include "tests/fuzz/FuzzTarget.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    NoteColorFromParams(bytes);

    // The first line is the search text, the rest the note file.
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return 0;
    const QString search = QString::fromUtf8(bytes.first(end));
    const QString text = pindra::DecodeNoteText(bytes.sliced(end + 1));
    const NoteTextMatcher matcher(search);
    const QString joined = JoinedNoteText(NoteLines(text));
    PINDRA_FUZZ_REQUIRE(matcher.Matches(text) == joined.contains(search, Qt::CaseInsensitive));
    PINDRA_FUZZ_REQUIRE(joined.size() >= text.size() - 1);
    return 0;
}
