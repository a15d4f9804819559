#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace pindra {

// The Qt platform plugins to ask for in `environment`, in order, or empty to leave Qt its own choice.
// Where an X display is at hand we run on X, through XWayland in a Wayland session: keeping a note on
// top, placing and fading it, and the tray icon only work there. Native Wayland stays the fallback
// for an X display that cannot be reached. A platform the user chose is kept.
QByteArray QtPlatformFor(const QProcessEnvironment &environment);

// Applies QtPlatformFor() to this process; call it before the application object is built. The
// programs this one starts inherit the choice.
void ChooseQtPlatform();

} // namespace pindra
