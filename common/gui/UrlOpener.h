#pragma once

#include <QUrl>

#include <functional>

namespace pindra {

// Opens a web address or a mail link with the desktop's handler.
bool OpenUrl(const QUrl &url);
void SetUrlOpenerForTests(std::function<bool(const QUrl &)> opener);

} // namespace pindra
