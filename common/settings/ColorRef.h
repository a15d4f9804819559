#pragma once

#include <QColor>
#include <QtGlobal>

namespace pindra {

// A colour as the settings and note files store it: 0x00BBGGRR, red in the low byte, written as a
// decimal integer.
using ColorRef = quint32;

// Only the low 24 bits count, so any integer read from a file gives a valid colour.
QColor ColorFromColorRef(ColorRef value);

ColorRef ColorRefFromColor(const QColor &color);

} // namespace pindra
