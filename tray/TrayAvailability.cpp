/*
 * Asks the replaceable probe whether a notification area exists; by default the probe asks Qt.
 */
#include "tray/TrayAvailability.h"

#include <QSystemTrayIcon>

bool IsNotificationAreaAvailable()
{
    return NotificationAreaSeam()();
}

pindra::Seam<NotificationAreaProbe> &NotificationAreaSeam()
{
    static pindra::Seam<NotificationAreaProbe> seam([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    return seam;
}
