#pragma once

#include <QWidget>

// The notes list window. The tray host creates it on demand; it frees itself when closed,
// so the next use makes a fresh one.
class TFormNotesList : public QWidget
{
    Q_OBJECT
public:
    explicit TFormNotesList(QWidget *parent = nullptr);
};
