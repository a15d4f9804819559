/*
 * Sends colour choice through a process-wide seam whose default opens QColorDialog. getColor
 * returns an invalid colour on cancel, and the default turns that into nullopt. ChooseColor calls
 * whatever the seam currently holds.
 */
#include "tray/ColorChoice.h"

#include <QColorDialog>

pindra::Seam<ColorChoiceDialog> &ColorDialogSeam()
{
    static pindra::Seam<ColorChoiceDialog> seam([](const QColor &initial, QWidget *parent) {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    });
    return seam;
}

std::optional<QColor> ChooseColor(const QColor &initial, QWidget *parent)
{
    return ColorDialogSeam()(initial, parent);
}
