#pragma once

#include <QString>

class QTextDocument;

// The text of a note's text box exactly as it stands, lines separated by "\n". Unlike
// QTextDocument::toPlainText, non-breaking spaces stay as they are.
QString NoteTextOf(const QTextDocument *document);
