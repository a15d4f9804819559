#include "common/gui/Beep.h"

#include <QApplication>

namespace pindra {

namespace {
std::function<void()> &testBeep()
{
    static std::function<void()> beep;
    return beep;
}
} // namespace

void DefaultBeep()
{
    if (testBeep())
        testBeep()();
    else
        QApplication::beep();
}

void SetBeepForTests(std::function<void()> beep)
{
    testBeep() = std::move(beep);
}

} // namespace pindra
