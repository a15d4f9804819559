#pragma once

#include <QColor>
#include <QString>

// How a Custom note looks and how long it lives, as the tray host's settings window stored it.
struct CustomNoteFormat
{
    QColor paper;
    int fontPointSize = 10;
    QColor fontColor;
    QString fontName;
    bool bold = false;
    bool italic = false;
    // May be below the slider's minimum (0 hours 0 minutes); the slider then ignores it.
    int lifetimeSeconds = 0;
};

// Reads the Custom note format from the shared settings file in one look; anything missing or
// unusable takes the note program's default (CustomNoteSettings::NoteDefaults).
CustomNoteFormat ReadCustomNoteFormat(const QString &sharedSettingsFile);
