#pragma once

#include <QIcon>
#include <QImage>

// The pictures compiled into the tray host: its icon (the "00MAIN" group) and the splash logo.

QIcon MainIcon();

// The "LOGO" JPEG; a null image when it is missing or cannot be decoded.
QImage LogoImage();
