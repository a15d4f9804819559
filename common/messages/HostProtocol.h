#pragma once

#include <QString>

namespace pindra {

// What the note program and the tray host must agree on to find each other and talk:
// the host's window identity and the names of the registered messages.
namespace HostProtocol {

inline const QString HostWindowClass = QStringLiteral("TFormSplash");
inline const QString HostWindowCaption = QStringLiteral("Pindra Tray Application");

inline const QString SettingsMessage = QStringLiteral("PindraSettings");
inline const QString IncCountMessage = QStringLiteral("PindraIncCount");
inline const QString DecCountMessage = QStringLiteral("PindraDecCount");
// A second start of the tray host asks the running one for a new note, as a left click on its icon does.
inline const QString NewNoteMessage = QStringLiteral("PindraNewNote");
// `Lumora --notes-list` asks the running host to open its notes list, as "Notes List..." does.
inline const QString NotesListMessage = QStringLiteral("PindraNotesList");

} // namespace HostProtocol

} // namespace pindra
