#pragma once

#include <QWidget>

// The tray host's main window: splash, about box and the window the notes post to.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
};
