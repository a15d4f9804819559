#include "browser/FormNotesList.h"

TFormNotesList::TFormNotesList(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}
