#pragma once

#include <QByteArrayView>
#include <QString>

namespace pindra {

// Decodes Windows-1252 bytes. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 control characters of the same number, so that no byte is ever lost.
QString DecodeWindows1252(QByteArrayView bytes);

} // namespace pindra
