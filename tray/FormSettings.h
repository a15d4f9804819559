#pragma once

#include <QWidget>

// The tray host's settings window. Created on first use; afterwards only hidden and shown.
class TFormSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSettings(QWidget *parent = nullptr);
};
