#pragma once

#include "components/FileDialogAnswer.h"
#include "components/KestrixTypes.h"

namespace pindra {

// Switches on the system dialog's counterparts of the component's options, all others off:
// multi-selection, file must exist, overwrite prompt, hidden files shown, links not followed
// and read-only. The other options have no counterpart in Qt's dialogs and are dropped.
void ApplyOpenOptions(TOpenOptions options, FileDialogRequest &request);

} // namespace pindra
