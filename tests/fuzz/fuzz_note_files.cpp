// The notes list's readers of one note's files: the colour from a parameters file, and the search
// over a note's bytes. Searching the bytes finds what searching the decoded text finds.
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
    const QByteArray note = bytes.sliced(end + 1);
    const NoteTextMatcher matcher(search);
    const QString text = pindra::DecodeNoteText(note);
    PINDRA_FUZZ_REQUIRE(matcher.MatchesFileBytes(note) == matcher.Matches(text));
    PINDRA_FUZZ_REQUIRE(JoinedNoteText(NoteLines(text)).size() >= text.size() - 1);
    return 0;
}
