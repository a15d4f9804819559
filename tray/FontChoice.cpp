#include "tray/FontChoice.h"

#include <QFontDialog>

pindra::Seam<FontChoiceDialog> &FontDialogSeam()
{
    static pindra::Seam<FontChoiceDialog> seam([](const FontChoice &initial, QWidget *parent) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial.font, parent);
        return ok ? std::optional<FontChoice>(FontChoice{chosen, initial.color}) : std::nullopt;
    });
    return seam;
}

std::optional<FontChoice> ChooseFont(const FontChoice &initial, QWidget *parent)
{
    return FontDialogSeam()(initial, parent);
}
