/*
 * Sounds the beep through a replaceable seam whose default is QApplication::beep.
 */
#include "common/gui/Beep.h"

#include <QApplication>

namespace pindra {

void DefaultBeep()
{
    BeepSeam()();
}

Seam<void()> &BeepSeam()
{
    static Seam<void()> seam([] { QApplication::beep(); });
    return seam;
}

} // namespace pindra
