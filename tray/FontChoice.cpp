/*
 * Sends font choice through a process-wide seam whose default runs a modal FontColorDialog seeded
 * with the initial font and colour. Only an Accepted result yields a FontChoice; any other result
 * yields nothing.
 */
#include "tray/FontChoice.h"

#include "tray/FontColorDialog.h"

pindra::Seam<FontChoiceDialog> &FontDialogSeam()
{
    static pindra::Seam<FontChoiceDialog> seam([](const FontChoice &initial, QWidget *parent) {
        FontColorDialog dialog(initial.font, initial.color, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::optional<FontChoice>();
        return std::optional<FontChoice>(FontChoice{dialog.selectedFont(), dialog.selectedColor()});
    });
    return seam;
}

std::optional<FontChoice> ChooseFont(const FontChoice &initial, QWidget *parent)
{
    return FontDialogSeam()(initial, parent);
}
