#pragma once

#include <QString>
#include <QStringList>

// The notes list's question before it deletes a note, followed by the note's beginning: at most
// DeletePreviewLines lines and DeletePreviewCharacters characters, then a line "…" when anything
// was left out. The box lays its whole text out on the UI thread, so a note of any size must
// not reach it whole.
constexpr int DeletePreviewLines = 20;
constexpr int DeletePreviewCharacters = 1000;

// The lines shown of a note: cut after DeletePreviewLines lines, or inside the line that reaches
// DeletePreviewCharacters characters (never inside a surrogate pair), and then closed with "…".
QStringList DeletePreviewOf(const QStringList &noteLines);

// "Are you sure you want to delete this note?", an empty line, then each preview line followed by
// a line break.
QString DeleteConfirmationText(const QStringList &noteLines);
