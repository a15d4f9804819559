#pragma once

#include "browser/NoteText.h"
#include "common/settings/NoteParametersFile.h"

#include <QString>

// One row of the notes list: a note text file as read at the last scan.
struct TNoteItem
{
    SharedUtf8 Path;       // full path of the note's text file
    double DateTime = 0.0; // days since 30 December 1899, local time, in 2-second steps
    pindra::ColorRef Color = DefaultColor;
    NoteText Note;
    bool ShowAllNote = false;

    QString FileName() const { return Path.ToString(); }
    void SetFileName(const QString &fileName) { Path = SharedUtf8::FromString(fileName); }

    static constexpr pindra::ColorRef DefaultColor = pindra::NoteParameters::DefaultColor;
};
