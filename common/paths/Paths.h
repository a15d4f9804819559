#pragma once

#include <QString>

namespace pindra {

// Identifiers of the special folders the programs work in.
constexpr int CSIDL_PERSONAL = 5;       // the user's documents folder
constexpr int CSIDL_LOCAL_APPDATA = 28; // the user's local application data (XDG configuration folder)

// The special folder's path without a trailing separator; empty for an unknown id or when there is none.
QString GetSpecialFolderPath(int csidl);

// The running program's own settings file: its executable name with ".ini", in the settings folder.
// Creates the folder on every call, so a folder deleted meanwhile is made again.
QString GetSettingsFileName();

// The tray host's settings file, shared by both programs, in the same folder.
QString GetSharedSettingsFileName();

// The folder the notes are saved in, with exactly one trailing '/'; created on every call.
QString GetNotesFolder();

// The folder of the running notes' restore records, in the settings folder, with exactly one
// trailing '/'; created on every call.
QString GetRestoreFolder();

// The full path of the running program's executable, also before the application object exists.
QString RunningExecutablePath();

// The settings file a program at executablePath uses (creates the settings folder).
QString SettingsFileNameFor(const QString &executablePath);

} // namespace pindra
