#pragma once

#include "common/system/Seam.h"

#include <QUrl>

namespace pindra {

// Opens a web address or a mail link with the desktop's handler.
bool OpenUrl(const QUrl &url);
Seam<bool(const QUrl &)> &UrlOpenerSeam();

} // namespace pindra
