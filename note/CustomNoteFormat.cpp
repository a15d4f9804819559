#include "note/CustomNoteFormat.h"

#include "common/settings/ColorRef.h"
#include "common/settings/IniFile.h"

#include <algorithm>
#include <limits>

using namespace pindra;

namespace {

const QString section = QStringLiteral("Configuration");
constexpr int defaultFontPointSize = 10;
// Beyond this a note could not show a single letter; the file was edited by hand or damaged.
constexpr int largestFontPointSize = 500;

int UsableFontPointSize(int points)
{
    return points >= 1 && points <= largestFontPointSize ? points : defaultFontPointSize;
}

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
    const IniFile ini(sharedSettingsFile);
    CustomNoteFormat format;
    format.paper =
        ColorFromColorRef(ColorRef(ini.ReadInteger(section, QStringLiteral("CustomColor"), 65535)));
    format.fontPointSize =
        UsableFontPointSize(ini.ReadInteger(section, QStringLiteral("CustomFontSize"), defaultFontPointSize));
    format.fontColor =
        ColorFromColorRef(ColorRef(ini.ReadInteger(section, QStringLiteral("CustomFontColor"), 0)));
    format.fontName = ini.ReadString(section, QStringLiteral("CustomFont"), QStringLiteral("Verdana"));
    format.bold = ini.ReadBool(section, QStringLiteral("CustomFontBold"), false);
    format.italic = ini.ReadBool(section, QStringLiteral("CustomFontItalic"), false);
    const int hours = ini.ReadInteger(section, QStringLiteral("CustomHours"), 0);
    const int minutes = ini.ReadInteger(section, QStringLiteral("CustomMinutes"), 30);
    format.lifetimeSeconds = LifetimeSeconds(hours, minutes);
    return format;
}
