#pragma once

#include <QSystemTrayIcon>

// What a report from the tray icon asks the host to do. Only the three button presses act;
// a double click arrives as a press (Trigger) followed by DoubleClick, so ignoring the
// latter keeps a double click at one new note.
enum class TrayCommand { None, NewNote, PopupMenu, NotesList };

TrayCommand TrayCommandFor(QSystemTrayIcon::ActivationReason reason);
