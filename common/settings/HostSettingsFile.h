#pragma once

#include "common/settings/ColorRef.h"
#include "common/settings/IniFile.h"

#include <QString>

namespace pindra {

// Lumora.ini, the tray host's settings file: the host writes it, notes read from it. Each struct
// below is one set of keys, stored together in one replace of the file and read from one look at it,
// so no reader mixes two versions of a set. Sections, keys and value formats are those of the files
// already stored; keys this program does not know are kept.

// [Configuration]'s Custom note format: the paper, the font and how long a Custom note lives.
struct CustomNoteSettings
{
    // A size outside 1..LargestFontSize comes from a hand-edited or damaged file: no letter would fit
    // on a note. It reads as the reader's default size.
    static constexpr int LargestFontSize = 500;

    ColorRef color = 0;     // CustomColor
    int fontSize = 10;      // CustomFontSize, points
    ColorRef fontColor = 0; // CustomFontColor
    QString font;           // CustomFont, the face name
    bool bold = false;      // CustomFontBold
    bool italic = false;    // CustomFontItalic
    int hours = 0;          // CustomHours
    int minutes = 0;        // CustomMinutes

    // The two readers have always had defaults of their own.
    // Red-violet 0x8000FF, bold black 10-point "Comic Sans MS", 1 hour 30 minutes.
    static CustomNoteSettings SettingsWindowDefaults();
    // Yellow 0x00FFFF, plain black 10-point "Verdana", 0 hours 30 minutes.
    static CustomNoteSettings NoteDefaults();

    static CustomNoteSettings Load(const IniSnapshot &file, const CustomNoteSettings &defaults);
};

// [Configuration] as the settings window shows and stores it: eleven keys, all stored at once.
struct HostConfiguration
{
    bool log = true;      // Log: only stored and shown
    bool autoRun = false; // AutoRun: the autostart entry follows it
    CustomNoteSettings custom = CustomNoteSettings::SettingsWindowDefaults();
    QString alertFile = QStringLiteral("alarm.wav"); // AlertFile, the alarm sound's path

    // Missing keys take the settings window's defaults, the ones above.
    static HostConfiguration Load(const IniSnapshot &file);
    // Log, AutoRun, CustomColor, CustomFontSize, CustomFontColor, CustomFont, CustomFontBold,
    // CustomFontItalic, AlertFile, CustomHours, CustomMinutes, in this order. Throws IniWriteError.
    void Save(IniFile &file) const;
};

// [Configuration] AlertFile as a note reads it at each alarm: empty, which means a beep, when missing.
QString LoadNoteAlertFile(const IniSnapshot &file);

// [Configuration] RestoreNotes: whether notes keep restore records and the host brings them back at
// its start; 1 when missing. Set by hand only: the settings window neither shows nor stores it.
bool LoadRestoreNotes(const IniSnapshot &file);

// [NoteCount] Current: the count of notes started and not yet closed, kept by the host; 0 when missing.
struct NoteCountSettings
{
    int current = 0;

    static NoteCountSettings Load(const IniSnapshot &file);
    void Save(IniFile &file) const; // throws IniWriteError
};

// [Windows] and [Options]: the notes list's bounds and date filter, stored together when it closes.
struct NotesListSettings
{
    int left = 0;             // [Windows] Notes List Left
    int top = 0;              // Notes List Top
    int width = 0;            // Notes List Width
    int height = 0;           // Notes List Height
    double dateRangeFrom = 0; // [Options] Show Notes Date Range From Time, days since 30 December 1899
    double dateRangeTo = 0;   // Show Notes Date Range To Time
    int viewBy = 0;           // Notes List View By, the index of the date filter's choice

    // The notes list's defaults are its bounds as they are and the current time.
    static NotesListSettings Load(const IniSnapshot &file, const NotesListSettings &defaults);
    void Save(IniFile &file) const; // throws IniWriteError
};

} // namespace pindra
