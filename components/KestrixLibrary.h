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

// Binds libKestrix.so once for the whole run: the file in the program's own folder when there is
// one, otherwise the one the system's library path gives, never one from the current folder.
// Only that first library is loaded: when it fails to load or lacks any of the five entries, it
// is unloaded again and no library is bound. Needs the QCoreApplication. Call from the UI
// thread, before any window exists.
bool BindKestrixLibrary();
// Unloads the bound library; a no-op without one.
void UnbindKestrixLibrary();
// The bound library's entries, or nullptr when the system dialogs stand in.
const KestrixEntries *BoundKestrixEntries();

// Binds exactly the library at `path` (after unbinding any other); for tests.
bool BindKestrixLibraryForTest(const QString &path);

} // namespace pindra
