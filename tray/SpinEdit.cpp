#include "tray/SpinEdit.h"

TSpinEdit::TSpinEdit(int minValue, int maxValue, QWidget *parent) : QSpinBox(parent)
{
    setRange(minValue, maxValue);
    setWrapping(false);
    // The change event follows the value, not the text: a half-typed "-" raises nothing.
    connect(this, &QSpinBox::valueChanged, this, [this] { emit Change(); });
}
