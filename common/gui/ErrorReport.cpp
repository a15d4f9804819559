/*
 * Shows the exception's what() text, read as UTF-8, in a warning box.
 */
#include "common/gui/ErrorReport.h"

#include "common/gui/MessageBox.h"

namespace pindra {

void ShowErrorMessage(QWidget *parent, const std::exception &error)
{
    MessageBox::warning(parent, QString::fromUtf8(error.what()));
}

} // namespace pindra
