#include "note/NewNoteSwitch.h"

#include "common/ProcessLauncher.h"

#include <QCoreApplication>

bool NewNoteToggle = true;

void HandleNewNoteMessage(qint64 wParam)
{
    if (wParam == NewNoteRequest && NewNoteToggle) {
        // Whether the start worked is not reported to anyone.
        StartProgramDetached(QCoreApplication::applicationFilePath());
        NewNoteToggle = false;
    } else {
        NewNoteToggle = true;
    }
}
