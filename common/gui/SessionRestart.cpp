/*
 * Connects a handler that sets the restart hint to never on every session save request, for as
 * long as app lives.
 */
#include "common/gui/SessionRestart.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace pindra {

void DeclineSessionRestart(QGuiApplication &app)
{
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app,
                     [](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); });
}

} // namespace pindra
