#include "components/KestrixDialog.h"

// Placeholder until the dialog component lands: it shows nothing and reports a cancel.
TKestrixDialog::TKestrixDialog(QObject *owner) : QObject(owner) {}
TKestrixDialog::~TKestrixDialog() = default;

QString TKestrixDialog::DialogGUID() const
{
    return fGUID;
}
void TKestrixDialog::setDialogGUID(const QString &guid)
{
    fGUID = guid;
}

bool TKestrixDialog::Execute()
{
    return false;
}
