/*
 * Translates a tray icon activation reason into the host's command.
 */
#include "tray/TrayActivation.h"

TrayCommand TrayCommandFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayCommand::NewNote;
    case QSystemTrayIcon::Context:
        return TrayCommand::PopupMenu;
    case QSystemTrayIcon::MiddleClick:
        return TrayCommand::NotesList;
    case QSystemTrayIcon::DoubleClick:
    // DoubleClick and Unknown fall through to None, as does any reason not listed.
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayCommand::None;
}
