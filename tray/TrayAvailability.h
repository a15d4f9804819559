#pragma once

#include "common/system/Seam.h"

// Whether the desktop has a notification area for the icon now. Tests answer for the desktop.
bool IsNotificationAreaAvailable();

using NotificationAreaProbe = bool();
pindra::Seam<NotificationAreaProbe> &NotificationAreaSeam();
