/*
 * Picks the Qt platform plugin list from the environment, and ChooseQtPlatform writes it into
 * QT_QPA_PLATFORM only when a choice was made.
 */
#include "common/gui/QtPlatformChoice.h"

namespace pindra {

namespace {
const QString PlatformVariable = QStringLiteral("QT_QPA_PLATFORM");
} // namespace

QByteArray QtPlatformFor(const QProcessEnvironment &environment)
{
    // Qt takes an empty QT_QPA_PLATFORM as unset, and so do we.
    if (!environment.value(PlatformVariable).isEmpty() ||
        environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    // Example: DISPLAY set and no WAYLAND_DISPLAY gives "xcb"; with both set, "xcb;wayland" makes
    // Qt try X first and fall back to Wayland.
    if (environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return QByteArrayLiteral("xcb");
    return QByteArrayLiteral("xcb;wayland");
}

void ChooseQtPlatform()
{
    const QByteArray platform = QtPlatformFor(QProcessEnvironment::systemEnvironment());
    // An empty result leaves the environment untouched.
    if (!platform.isEmpty())
        qputenv(PlatformVariable.toLatin1().constData(), platform);
}

} // namespace pindra
