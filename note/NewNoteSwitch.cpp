#include "note/NewNoteSwitch.h"

#include "common/system/ProcessLauncher.h"

#include <QCoreApplication>

using namespace pindra;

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
