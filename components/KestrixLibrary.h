#pragma once

#include "components/KestrixAbi.h"

#include <QString>

namespace pindra {

// The five entries of a bound dialog library; all set, or no library at all.
struct KestrixEntries
{
    TKestrixDialogEntry openDialog = nullptr;
    TKestrixDialogEntry saveDialog = nullptr;
    TKestrixDialogEntry folderDialog = nullptr;
    TKestrixSettingsWindowEntry settingsWindow = nullptr;
    TKestrixFreeDialogResultsEntry freeDialogResults = nullptr;
};

// Binds libKestrix.so once for the whole run: from the program's own folder first, then from
// the system's library path, never from the current folder. A library that lacks any of the
// five entries is unloaded again and counts as absent. Needs the QCoreApplication. Call from
// the UI thread, before any window exists.
bool BindKestrixLibrary();
// Unloads the bound library; a no-op without one.
void UnbindKestrixLibrary();
// The bound library's entries, or nullptr when the system dialogs stand in.
const KestrixEntries *BoundKestrixEntries();

// Binds exactly the library at `path` (after unbinding any other); for tests.
bool BindKestrixLibraryForTest(const QString &path);

} // namespace pindra
