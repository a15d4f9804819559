#pragma once

#include "common/settings/NoteParametersFile.h"

#include <QDateTime>
#include <QString>

// The name a note's text file gets from its creation time: "yyyy.mm.dd hh-nn-ss" + ".txt". The notes
// list reads the time back from this pattern.
QString NoteTextFileBaseName(const QDateTime &createdAt);

using pindra::NoteParametersFileName;

// A note whose text is empty or only characters up to U+0020 has no text file.
bool IsBlankNoteText(const QString &text);
