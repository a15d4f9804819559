#pragma once

#include <QString>

// The host's user-visible texts that are not part of any window's layout.
namespace TrayStrings {

inline const QString ApplicationTitle = QStringLiteral("Pindra Tray Application");
inline const QString TrayTip = QStringLiteral("Click to note something!");
inline const QString NoNotificationArea =
    QStringLiteral("No notification area was found. Pindra's icon will appear when one is available. "
                   "Meanwhile, right-click Pindra in your applications menu or dock for New Note, Notes "
                   "List and Settings.");

} // namespace TrayStrings
