#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace pindra {

// A registered message number: 0xC000..0xFFFF, or 0 for "no message".
using MessageNumber = quint32;

// What one program posts to another's window: a message number and two integers, no data.
struct PostedMessage
{
    MessageNumber msg = 0;
    qint64 wParam = 0;
    qint64 lParam = 0;

    friend bool operator==(const PostedMessage &, const PostedMessage &) = default;
};


} // namespace pindra

Q_DECLARE_METATYPE(pindra::PostedMessage)
