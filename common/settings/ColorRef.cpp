/*
 * Converts between QColor and the 0x00BBGGRR integer; e.g. 0x8000FF is red 255, green 0, blue 128.
 */
#include "common/settings/ColorRef.h"

namespace pindra {

QColor ColorFromColorRef(ColorRef value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ColorRef ColorRefFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return ColorRef(rgb.red()) | (ColorRef(rgb.green()) << 8) | (ColorRef(rgb.blue()) << 16);
}

} // namespace pindra
