#pragma once

#include <QWidget>

// The note window: one per process.
class TFormNote : public QWidget
{
    Q_OBJECT
public:
    explicit TFormNote(QWidget *parent = nullptr);
};
