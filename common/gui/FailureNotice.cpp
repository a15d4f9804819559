#include "common/gui/FailureNotice.h"

#include "common/gui/MessageBox.h"

namespace pindra {

void FailureNotice::failed(QWidget *parent, const QString &text)
{
    if (m_reported || m_showing || MessageBox::isProgramEnding())
        return;
    m_reported = true;
    // The box runs an event loop of its own: messages and key releases handled meanwhile may
    // succeed and fail again, and must not stack further boxes on this one.
    m_showing = true;
    MessageBox::warning(parent, text);
    m_showing = false;
}

void FailureNotice::succeeded()
{
    m_reported = false;
}

} // namespace pindra
