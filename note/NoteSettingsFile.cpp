/*
 * Reads and writes the [Configuration] keys of Pindra.ini as one set. Load takes every key from a
 * single snapshot and falls back key by key. Save gathers all the changes and writes them
 * together.
 */
#include "note/NoteSettingsFile.h"

#include "note/NoteTypes.h"

using namespace pindra;

namespace {
const QString Configuration = QStringLiteral("Configuration");
const QString LeftKey = QStringLiteral("Left");
const QString TopKey = QStringLiteral("Top");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString NoteTypeKey = QStringLiteral("DefaultNoteType");
} // namespace

NoteGeometrySettings NoteGeometrySettings::Load(const IniSnapshot &file, const NoteGeometrySettings &defaults)
{
    // The type falls back to Yellow rather than to defaults.noteType, and it is not checked
    // against the known types here.
    return {.left = file.ReadInteger(Configuration, LeftKey, defaults.left),
            .top = file.ReadInteger(Configuration, TopKey, defaults.top),
            .width = file.ReadInteger(Configuration, WidthKey, defaults.width),
            .height = file.ReadInteger(Configuration, HeightKey, defaults.height),
            .noteType = file.ReadInteger(Configuration, NoteTypeKey, int(NoteType::Yellow))};
}

void NoteGeometrySettings::Save(IniFile &file) const
{
    IniChanges changes;
    changes.WriteInteger(Configuration, LeftKey, left);
    changes.WriteInteger(Configuration, TopKey, top);
    changes.WriteInteger(Configuration, WidthKey, width);
    changes.WriteInteger(Configuration, HeightKey, height);
    if (noteType)
        changes.WriteInteger(Configuration, NoteTypeKey, *noteType);
    // All the keys go to the file in one Write call, which throws on failure.
    file.Write(changes);
}
