#pragma once

#include "common/system/Seam.h"

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

// A font as the font dialog hands it over: face, size and style, and the text colour.
struct FontChoice
{
    QFont font;
    QColor color;
};

// The font dialog (FontColorDialog.h: face, size, style and the text colour), started with initial;
// nothing when the user cancels. Tests answer it through the seam.
using FontChoiceDialog = std::optional<FontChoice>(const FontChoice &initial, QWidget *parent);
pindra::Seam<FontChoiceDialog> &FontDialogSeam();
std::optional<FontChoice> ChooseFont(const FontChoice &initial, QWidget *parent);
