/*
 * Keeps the note count in the settings file through read-modify-write helpers, each opening the
 * file anew on every call.
 */
#include "tray/NoteCounter.h"

#include "common/settings/HostSettingsFile.h"

#include <algorithm>
#include <limits>

using namespace pindra;

namespace {

int ReadCount(const IniFile &file)
{
    // A negative stored count reads as 0, so a later decrement writes 0 and an increment writes 1.
    return std::max(NoteCountSettings::Load(file.Read()).current, 0);
}

void WriteCount(IniFile &file, int count)
{
    NoteCountSettings{.current = count}.Save(file);
}

} // namespace

void ResetNoteCounter(const QString &settingsFile)
{
    IniFile file(settingsFile);
    // Writes 0 without reading, so an unreadable old value does not matter here.
    WriteCount(file, 0);
}

void IncrementNoteCounter(const QString &settingsFile)
{
    IniFile file(settingsFile);
    const int count = ReadCount(file);
    WriteCount(file, count < std::numeric_limits<int>::max() ? count + 1 : count);
}

void DecrementNoteCounter(const QString &settingsFile)
{
    IniFile file(settingsFile);
    const int count = ReadCount(file);
    WriteCount(file, count > 0 ? count - 1 : 0);
}
