#pragma once

#include "common/settings/ColorRef.h"

// The note types, numbered as Pindra.ini stores them under DefaultNoteType.
enum class NoteType { Yellow = 1, Green = 2, Red = 3, Custom = 4 };

// A type with a fixed look: black "Verdana" text on its paper colour, and its lifetime.
struct StandardNoteType
{
    pindra::ColorRef paper;
    int lifetimeSeconds;
};

constexpr StandardNoteType YellowNote{0x0000FFFF, 3 * 60 * 60};
constexpr StandardNoteType GreenNote{0x0000FF00, 24 * 60 * 60};
constexpr StandardNoteType RedNote{0x000000FF, 60 * 60};

// The note's clock ends at this age slider position, not at 0.
constexpr int AgeSliderEnd = 10;
