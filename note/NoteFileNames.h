#pragma once

#include <QDateTime>
#include <QString>

// The name a note's text file gets from its creation time: "yyyy.mm.dd hh-nn-ss" + ".txt". The notes
// list reads the time back from this pattern.
QString NoteTextFileBaseName(const QDateTime &createdAt);

// The note's parameters file: the text file's path with the extension of its file name (from the last
// dot on) replaced by ".npm"; a name without a dot gets ".npm" appended.
QString NoteParametersFileName(const QString &textFileName);

// A note whose text is empty or only characters up to U+0020 has no text file.
bool IsBlankNoteText(const QString &text);
