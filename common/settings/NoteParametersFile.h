#pragma once

#include "common/settings/ColorRef.h"
#include "common/settings/IniFile.h"

namespace pindra {

// A note's parameters file, "<note>.npm" beside its text file: [Parameters] Color, the note's paper
// colour. The note writes it; the notes list reads it to paint the note's row.
struct NoteParameters
{
    static constexpr ColorRef DefaultColor = 65535; // yellow, for a file or key that is missing

    ColorRef color = DefaultColor;

    static NoteParameters Load(const IniSnapshot &file);
    void Save(IniFile &file) const; // throws IniWriteError
};

// The note's parameters file: the text file's path with the extension of its file name (from the last
// dot on) replaced by ".npm"; a name without a dot gets ".npm" appended.
QString NoteParametersFileName(const QString &textFileName);

} // namespace pindra
