#include "common/gui/WindowPixelTransfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace pindra {

void SendWindowPixelsThroughSocket()
{
    // Qt's X platform reads this once, when it connects to the display.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

} // namespace pindra
