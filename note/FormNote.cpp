#include "note/FormNote.h"

TFormNote::TFormNote(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("FormNote"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(322, 124);
}
