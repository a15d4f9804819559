#include "tray/FormSettings.h"

TFormSettings::TFormSettings(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pindra Settings"));
}
