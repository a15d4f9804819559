#pragma once

#include "common/system/Seam.h"

#include <QColor>
#include <optional>

class QWidget;

// The system colour dialog, started with initial; nothing when the user cancels. Tests answer
// it through the seam.
using ColorChoiceDialog = std::optional<QColor>(const QColor &initial, QWidget *parent);
pindra::Seam<ColorChoiceDialog> &ColorDialogSeam();
std::optional<QColor> ChooseColor(const QColor &initial, QWidget *parent);
