#pragma once

#include "common/paths/ProgramCommandLine.h"

#include <QList>
#include <QString>

// What a start of Lumora asks of the session's tray host: the same as one of its menu items.
// Plain `Lumora` asks for nothing of its own; handed to a running host, it is a new note.
enum class HostRequest { None, NewNote, NotesList, Settings };

// The command line's options for the requests, as --help lists them.
QList<pindra::CommandLineRequestOption> HostRequestOptions();

// The request an option (without its dashes) names; None for an empty or unknown one.
HostRequest HostRequestFor(const QString &option);

// The registered message that hands a request to the running host. A plain start asks for a new
// note, as a left click on the icon does.
QString HostRequestMessageName(HostRequest request);
