#include "note/NewNoteSwitch.h"

#include "common/system/ProcessLauncher.h"

#include <QCoreApplication>

using namespace pindra;

void NewNoteSwitch::HandleNewNoteMessage(qint64 wParam)
{
    if (wParam == NewNoteRequest && newNoteToggle_) {
        // Whether the start worked is not reported to anyone.
        StartProgramDetached(QCoreApplication::applicationFilePath());
        newNoteToggle_ = false;
    } else {
        newNoteToggle_ = true;
    }
}
