/*
 * Maps the host's request options to HostRequest values, and each request to the registered
 * message name that carries it to a running host.
 */
#include "tray/HostRequest.h"

#include "common/messages/HostProtocol.h"

using namespace pindra;

namespace {

// Constants, not objects made at start-up: the programs' command-line syntax, itself made at
// start-up, lists them.
constexpr QLatin1String NewNoteOption("new-note");
constexpr QLatin1String NotesListOption("notes-list");
constexpr QLatin1String SettingsOption("settings");

} // namespace

QList<CommandLineRequestOption> HostRequestOptions()
{
    return {{NewNoteOption, QStringLiteral("Starts a new note, as \"New Note...\" in the icon's menu does.")},
            {NotesListOption, QStringLiteral("Opens the notes list, as \"Notes List...\" does.")},
            {SettingsOption, QStringLiteral("Opens the settings window, as \"Settings...\" does.")}};
}

// Matching is exact and case-sensitive: "New-Note" or "new-note " gives None.
HostRequest HostRequestFor(const QString &option)
{
    if (option == NewNoteOption)
        return HostRequest::NewNote;
    if (option == NotesListOption)
        return HostRequest::NotesList;
    if (option == SettingsOption)
        return HostRequest::Settings;
    return HostRequest::None;
}

QString HostRequestMessageName(HostRequest request)
{
    switch (request) {
    // None shares NewNote's message, so every request, no request included, posts some message;
    // for example HostRequestFor("") gives None, which posts NewNoteMessage.
    case HostRequest::None:
    case HostRequest::NewNote:
        return HostProtocol::NewNoteMessage;
    case HostRequest::NotesList:
        return HostProtocol::NotesListMessage;
    case HostRequest::Settings:
        return HostProtocol::SettingsMessage;
    }
    // Reached only for a value outside the enumerators, such as one cast from an int, which falls
    // back to a new note.
    return HostProtocol::NewNoteMessage;
}
