#include "note/CustomNoteFormat.h"

#include "common/settings/ColorRef.h"
#include "common/settings/HostSettingsFile.h"

#include <algorithm>
#include <limits>

using namespace pindra;

namespace {

// Computed wide so that huge hand-edited values cannot overflow; a lifetime longer than the slider can
// hold is cut to its largest position.
int LifetimeSeconds(int hours, int minutes)
{
    const qint64 seconds = qint64(hours) * 3600 + qint64(minutes) * 60;
    return int(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

CustomNoteFormat ReadCustomNoteFormat(const QString &sharedSettingsFile)
{
    const CustomNoteSettings stored =
        CustomNoteSettings::Load(IniFile(sharedSettingsFile).Read(), CustomNoteSettings::NoteDefaults());
    CustomNoteFormat format;
    format.paper = ColorFromColorRef(stored.color);
    format.fontPointSize = stored.fontSize;
    format.fontColor = ColorFromColorRef(stored.fontColor);
    format.fontName = stored.font;
    format.bold = stored.bold;
    format.italic = stored.italic;
    format.lifetimeSeconds = LifetimeSeconds(stored.hours, stored.minutes);
    return format;
}
