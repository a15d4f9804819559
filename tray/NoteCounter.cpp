#include "tray/NoteCounter.h"

#include "common/settings/IniFile.h"

#include <algorithm>
#include <limits>

using namespace pindra;

namespace {

const QString Section = QStringLiteral("NoteCount");
const QString Key = QStringLiteral("Current");

int ReadCount(IniFile &ini)
{
    return std::max(ini.ReadInteger(Section, Key, 0), 0);
}

} // namespace

void ResetNoteCounter(const QString &settingsFile)
{
    IniFile ini(settingsFile);
    ini.WriteInteger(Section, Key, 0);
}

void IncrementNoteCounter(const QString &settingsFile)
{
    IniFile ini(settingsFile);
    const int count = ReadCount(ini);
    ini.WriteInteger(Section, Key, count < std::numeric_limits<int>::max() ? count + 1 : count);
}

void DecrementNoteCounter(const QString &settingsFile)
{
    IniFile ini(settingsFile);
    const int count = ReadCount(ini);
    ini.WriteInteger(Section, Key, count > 0 ? count - 1 : 0);
}
