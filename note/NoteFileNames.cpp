/*
 * Builds a note's text file name from its creation time and tells blank text.
 */
#include "note/NoteFileNames.h"

#include <algorithm>

QString NoteTextFileBaseName(const QDateTime &createdAt)
{
    return createdAt.toString(QStringLiteral("yyyy.MM.dd hh-mm-ss")) + QStringLiteral(".txt");
}

bool IsBlankNoteText(const QString &text)
{
    // Empty text counts as blank, since all_of holds on an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}
