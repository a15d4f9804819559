#pragma once

#include "browser/SharedUtf8.h"

#include <QString>
#include <QStringList>

// A note's text as the notes list keeps it: once, as UTF-8, with its line count. A list row
// holds one of these for every note in the folder, so a note costs about its file's size, not a
// string per line; lines are decoded only when they are painted, read out or searched.
class NoteText
{
public:
    NoteText() = default;
    // text: the decoded note with every line break as "\n"; a final break gives no empty last line.
    // With an arena the bytes go into its blocks, else they get their own.
    static NoteText FromText(const QString &text, Utf8Arena *arena = nullptr);
    static NoteText FromLines(const QStringList &lines);

    int LineCount() const { return m_lineCount; }
    bool IsEmpty() const { return m_lineCount == 0; }
    // Lines first to first + count - 1 (to the last line for a negative count), in one pass.
    QStringList Lines(int first = 0, int count = -1) const;
    QString FirstLine() const;
    // The lines joined with "\n".
    QString Text() const { return m_utf8.ToString(); }
    qsizetype ByteSize() const { return m_utf8.Size(); }
    // The UTF-8 bytes; with IsAscii, one byte per character.
    QByteArrayView Bytes() const { return m_utf8.Bytes(); }
    bool IsAscii() const { return m_ascii; }
    bool operator==(const NoteText &other) const = default;

private:
    SharedUtf8 m_utf8; // the lines joined with "\n"
    int m_lineCount = 0;
    bool m_ascii = true;
};
