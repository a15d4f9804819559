#include "tray/FormSplash.h"

TFormSplash::TFormSplash(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pindra Tray Application"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(400, 150);
}
