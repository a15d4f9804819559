#pragma once

#include "browser/NoteText.h"

#include <QString>

// Whether a note's text holds the search text, ignoring case. The note's lines count as joined
// with CR LF, so a search text spans two lines only with the break typed as CR LF.
class NoteTextMatcher
{
public:
    explicit NoteTextMatcher(const QString &searchText);

    // text: the note's decoded text with every line break as "\n".
    bool Matches(const QString &text) const;
    // The same for a note kept by the list; an ASCII note and search text are compared as they are,
    // without decoding the note.
    bool Matches(const NoteText &note) const;

    // The search box runs a search only for texts longer than this.
    static constexpr int MinimumLength = 2;

private:
    QString m_searchText;
    bool m_spansLines = false;
    QByteArray m_asciiSearchText; // empty when the search text is not ASCII
};

// The lines of a decoded note text: a final line break gives no empty last line.
QStringList NoteLines(const QString &text);

// The lines joined with CR LF, as the search sees them.
QString JoinedNoteText(const QStringList &lines);
