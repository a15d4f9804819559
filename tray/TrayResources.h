#pragma once

#include <QIcon>
#include <QImage>

// The pictures compiled into the tray host: its icon (the "00MAIN" group), the settings window's
// icon ("01PERSONAL"), the test sound button's images and the splash logo.

QIcon MainIcon();
QIcon SettingsIcon();

// "02PLAY" or "03STOP", 15 x 15 pixels.
QIcon TestSoundIcon(const QString &name);

// The "LOGO" JPEG; a null image when it is missing or cannot be decoded.
QImage LogoImage();
