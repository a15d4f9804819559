#pragma once

#include "common/settings/IniFile.h"

#include <optional>

// Pindra.ini, the note program's own settings file: where the next note opens and which type it
// takes. The note that ends last decides both.

// [Configuration] Left, Top, Width, Height (the window's outer place and size in pixels) and
// DefaultNoteType (1 Yellow, 2 Green, 3 Red, 4 Custom): one set, stored together when a note ends and
// read from one look at the file, so that no note opens with one note's place and another's size.
struct NoteGeometrySettings
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // On saving, none leaves the stored type as it is. Read as stored, which may name no type.
    std::optional<int> noteType;

    // Missing geometry keys take the geometry of defaults, a missing type Yellow (1).
    static NoteGeometrySettings Load(const pindra::IniSnapshot &file, const NoteGeometrySettings &defaults);
    void Save(pindra::IniFile &file) const; // throws IniWriteError
};
