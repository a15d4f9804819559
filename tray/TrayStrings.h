#pragma once

#include <QString>

// The host's user-visible texts that are not part of any window's layout.
namespace TrayStrings {

inline const QString ApplicationTitle = QStringLiteral("Pindra Tray Application");
inline const QString MainWindowClassName = QStringLiteral("TFormSplash");
inline const QString TrayTip = QStringLiteral("Click to note something!");
inline const QString AudioVersionError = QStringLiteral("Error loading bass.dll version 2.4.");
inline const QString AudioInitError = QStringLiteral("Error initializing bass.dll version 2.4.");

} // namespace TrayStrings
