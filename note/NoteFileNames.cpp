#include "note/NoteFileNames.h"

#include <algorithm>

QString NoteTextFileBaseName(const QDateTime &createdAt)
{
    return createdAt.toString(QStringLiteral("yyyy.MM.dd hh-mm-ss")) + QStringLiteral(".txt");
}

QString NoteParametersFileName(const QString &textFileName)
{
    const qsizetype nameStart = textFileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = textFileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype stemEnd = dot >= nameStart ? dot : textFileName.size();
    return textFileName.left(stemEnd) + QStringLiteral(".npm");
}

bool IsBlankNoteText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}
