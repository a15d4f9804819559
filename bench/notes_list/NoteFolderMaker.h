#pragma once

#include <QString>
#include <QStringList>

// Fills a folder with notes written the way the note program writes them: UTF-16 LE text with a
// byte-order mark and CR LF breaks (1 to 12 lines, a few hundred bytes) and a parameters file each.
// About one note in a hundred holds the search word somewhere, in mixed case.
struct MadeNotes
{
    QStringList textFiles;
    int withSearchWord = 0;
};

MadeNotes MakeNoteFolder(const QString &folder, int count, const QString &searchWord);
