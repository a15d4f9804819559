/*
 * Loads and saves groups of settings, reading through an IniSnapshot and writing through an
 * IniFile. Each Load reads every key with a fallback taken from a defaults object. Each Save
 * collects its keys in one IniChanges and hands them to IniFile::Write in a single call. The keys
 * live in four sections. Two free functions read single Configuration keys without loading the
 * whole configuration.
 */
#include "common/settings/HostSettingsFile.h"

namespace pindra {

namespace {
// Configuration holds the host options and the custom note look, NoteCount holds the counter, and
// Windows and Options hold the notes list.
const QString Configuration = QStringLiteral("Configuration");
const QString NoteCount = QStringLiteral("NoteCount");
const QString Windows = QStringLiteral("Windows");
const QString Options = QStringLiteral("Options");

const QString LogKey = QStringLiteral("Log");
const QString AutoRunKey = QStringLiteral("AutoRun");
const QString CustomColorKey = QStringLiteral("CustomColor");
const QString CustomFontSizeKey = QStringLiteral("CustomFontSize");
const QString CustomFontColorKey = QStringLiteral("CustomFontColor");
const QString CustomFontKey = QStringLiteral("CustomFont");
const QString CustomFontBoldKey = QStringLiteral("CustomFontBold");
const QString CustomFontItalicKey = QStringLiteral("CustomFontItalic");
const QString AlertFileKey = QStringLiteral("AlertFile");
const QString CustomHoursKey = QStringLiteral("CustomHours");
const QString CustomMinutesKey = QStringLiteral("CustomMinutes");
const QString RestoreNotesKey = QStringLiteral("RestoreNotes");

const QString CurrentKey = QStringLiteral("Current");

const QString LeftKey = QStringLiteral("Notes List Left");
const QString TopKey = QStringLiteral("Notes List Top");
const QString WidthKey = QStringLiteral("Notes List Width");
const QString HeightKey = QStringLiteral("Notes List Height");
const QString FromKey = QStringLiteral("Show Notes Date Range From Time");
const QString ToKey = QStringLiteral("Show Notes Date Range To Time");
const QString ViewByKey = QStringLiteral("Notes List View By");

// The colour is read as an int and cast back, so a ColorRef above 0x7FFFFFFF, written as a
// negative int, returns with the same bits.
ColorRef ReadColor(const IniSnapshot &file, const QString &key, ColorRef defaultValue)
{
    return ColorRef(file.ReadInteger(Configuration, key, int(defaultValue)));
}
} // namespace

CustomNoteSettings CustomNoteSettings::SettingsWindowDefaults()
{
    return {.color = 0x8000FF,
            .fontSize = 10,
            .fontColor = 0,
            .font = QStringLiteral("Comic Sans MS"),
            .bold = true,
            .italic = false,
            .hours = 1,
            .minutes = 30};
}

CustomNoteSettings CustomNoteSettings::NoteDefaults()
{
    // 0x00FFFF is red 255, green 255, blue 0.
    return {.color = 0x00FFFF,
            .fontSize = 10,
            .fontColor = 0,
            .font = QStringLiteral("Verdana"),
            .bold = false,
            .italic = false,
            .hours = 0,
            .minutes = 30};
}

CustomNoteSettings CustomNoteSettings::Load(const IniSnapshot &file, const CustomNoteSettings &defaults)
{
    // Each field is read with the matching field of defaults as its fallback.
    CustomNoteSettings settings;
    settings.color = ReadColor(file, CustomColorKey, defaults.color);
    const int fontSize = file.ReadInteger(Configuration, CustomFontSizeKey, defaults.fontSize);
    // A font size outside 1..LargestFontSize falls back to the default, e.g. 0 or a negative size
    // from a damaged file.
    settings.fontSize = fontSize >= 1 && fontSize <= LargestFontSize ? fontSize : defaults.fontSize;
    settings.fontColor = ReadColor(file, CustomFontColorKey, defaults.fontColor);
    settings.font = file.ReadString(Configuration, CustomFontKey, defaults.font);
    settings.bold = file.ReadBool(Configuration, CustomFontBoldKey, defaults.bold);
    settings.italic = file.ReadBool(Configuration, CustomFontItalicKey, defaults.italic);
    settings.hours = file.ReadInteger(Configuration, CustomHoursKey, defaults.hours);
    settings.minutes = file.ReadInteger(Configuration, CustomMinutesKey, defaults.minutes);
    return settings;
}

HostConfiguration HostConfiguration::Load(const IniSnapshot &file)
{
    // A default-constructed configuration supplies the fallbacks, including the custom note
    // defaults passed on to CustomNoteSettings::Load.
    const HostConfiguration defaults;
    HostConfiguration configuration;
    configuration.log = file.ReadBool(Configuration, LogKey, defaults.log);
    configuration.autoRun = file.ReadBool(Configuration, AutoRunKey, defaults.autoRun);
    configuration.custom = CustomNoteSettings::Load(file, defaults.custom);
    configuration.alertFile = file.ReadString(Configuration, AlertFileKey, defaults.alertFile);
    return configuration;
}

void HostConfiguration::Save(IniFile &file) const
{
    IniChanges changes;
    changes.WriteBool(Configuration, LogKey, log);
    changes.WriteBool(Configuration, AutoRunKey, autoRun);
    // Colours are written as int, the same conversion that ReadColor reverses.
    changes.WriteInteger(Configuration, CustomColorKey, int(custom.color));
    changes.WriteInteger(Configuration, CustomFontSizeKey, custom.fontSize);
    changes.WriteInteger(Configuration, CustomFontColorKey, int(custom.fontColor));
    changes.WriteString(Configuration, CustomFontKey, custom.font);
    changes.WriteBool(Configuration, CustomFontBoldKey, custom.bold);
    changes.WriteBool(Configuration, CustomFontItalicKey, custom.italic);
    changes.WriteString(Configuration, AlertFileKey, alertFile);
    changes.WriteInteger(Configuration, CustomHoursKey, custom.hours);
    changes.WriteInteger(Configuration, CustomMinutesKey, custom.minutes);
    file.Write(changes);
}

// Reads the same key as HostConfiguration::alertFile, but falls back to an empty string rather
// than a default configuration's value.
QString LoadNoteAlertFile(const IniSnapshot &file)
{
    return file.ReadString(Configuration, AlertFileKey, QString());
}

// Gives true when the key is absent; HostConfiguration::Save does not write this key.
bool LoadRestoreNotes(const IniSnapshot &file)
{
    return file.ReadBool(Configuration, RestoreNotesKey, true);
}

NoteCountSettings NoteCountSettings::Load(const IniSnapshot &file)
{
    // Starts from 0 when the file has no count yet.
    return {.current = file.ReadInteger(NoteCount, CurrentKey, 0)};
}

void NoteCountSettings::Save(IniFile &file) const
{
    IniChanges changes;
    changes.WriteInteger(NoteCount, CurrentKey, current);
    file.Write(changes);
}

NotesListSettings NotesListSettings::Load(const IniSnapshot &file, const NotesListSettings &defaults)
{
    // The caller's defaults are used key by key, so a file holding only a position keeps the
    // default size and date range.
    return {.left = file.ReadInteger(Windows, LeftKey, defaults.left),
            .top = file.ReadInteger(Windows, TopKey, defaults.top),
            .width = file.ReadInteger(Windows, WidthKey, defaults.width),
            .height = file.ReadInteger(Windows, HeightKey, defaults.height),
            .dateRangeFrom = file.ReadFloat(Options, FromKey, defaults.dateRangeFrom),
            .dateRangeTo = file.ReadFloat(Options, ToKey, defaults.dateRangeTo),
            .viewBy = file.ReadInteger(Options, ViewByKey, defaults.viewBy)};
}

void NotesListSettings::Save(IniFile &file) const
{
    IniChanges changes;
    changes.WriteInteger(Windows, LeftKey, left);
    changes.WriteInteger(Windows, TopKey, top);
    changes.WriteInteger(Windows, WidthKey, width);
    changes.WriteInteger(Windows, HeightKey, height);
    // From, To and the view mode go to Options, not to Windows with the geometry, matching Load.
    changes.WriteFloat(Options, FromKey, dateRangeFrom);
    changes.WriteFloat(Options, ToKey, dateRangeTo);
    changes.WriteInteger(Options, ViewByKey, viewBy);
    file.Write(changes);
}

} // namespace pindra
