#pragma once

#include "common/settings/ColorRef.h"

#include <optional>

// The note types, numbered as Pindra.ini stores them under DefaultNoteType.
enum class NoteType { Yellow = 1, Green = 2, Red = 3, Custom = 4 };

constexpr NoteType AllNoteTypes[] = {NoteType::Yellow, NoteType::Green, NoteType::Red, NoteType::Custom};

// The type stored under number; none for a number that names no type.
constexpr std::optional<NoteType> NoteTypeFromNumber(int number)
{
    for (NoteType type : AllNoteTypes) {
        if (int(type) == number)
            return type;
    }
    return std::nullopt;
}

// A type with a fixed look: black "Verdana" text on its paper colour, and its lifetime.
struct StandardNoteType
{
    pindra::ColorRef paper;
    int lifetimeSeconds;
};

constexpr StandardNoteType YellowNote{0x0000FFFF, 3 * 60 * 60};
constexpr StandardNoteType GreenNote{0x0000FF00, 24 * 60 * 60};
constexpr StandardNoteType RedNote{0x000000FF, 60 * 60};

// The look and lifetime of a standard type; Custom has none, its values come from the settings.
constexpr const StandardNoteType *StandardTypeOf(NoteType type)
{
    switch (type) {
    case NoteType::Yellow:
        return &YellowNote;
    case NoteType::Green:
        return &GreenNote;
    case NoteType::Red:
        return &RedNote;
    case NoteType::Custom:
        break;
    }
    return nullptr;
}

// The note's clock ends at this age slider position, not at 0.
constexpr int AgeSliderEnd = 10;
