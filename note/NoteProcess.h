#pragma once

#include "note/NewNoteSwitch.h"
#include "note/NoteAlarm.h"
#include "note/NoteRecordKeeper.h"
#include "note/TrayHostLink.h"

#include <QPointer>

class TFormTimer;

// What the note program keeps for as long as it runs. A process shows one note, so there is one of
// each; the program owns this object and hands it to its note window.
struct NoteProcess
{
    TrayHostLink host;
    NoteAlarm alarm;
    NewNoteSwitch newNote;
    // The note's restore record; kept by nobody when restoring is turned off.
    NoteRecordKeeper record;
    // The record this note was started from (Pindra --restore), as it was read.
    std::optional<pindra::RestoreRecord> restored;
    // The set-timer dialog, made at its first use and kept (hidden) while its note lives.
    QPointer<TFormTimer> FormTimer;
};
