/*
 * Reads and writes a note's paper colour and derives its parameters file from the note's text
 * file. Load reads through a snapshot with DefaultColor as its default, and Save stores the key as
 * a one-change batch.
 */
#include "common/settings/NoteParametersFile.h"

namespace pindra {

namespace {
const QString Parameters = QStringLiteral("Parameters");
const QString ColorKey = QStringLiteral("Color");
} // namespace

NoteParameters NoteParameters::Load(const IniSnapshot &file)
{
    // Read through ReadInteger, so hex spellings such as "$FFFF" also parse.
    return {.color = ColorRef(file.ReadInteger(Parameters, ColorKey, int(DefaultColor)))};
}

void NoteParameters::Save(IniFile &file) const
{
    IniChanges changes;
    changes.WriteInteger(Parameters, ColorKey, int(color));
    file.Write(changes);
}

QString NoteParametersFileName(const QString &textFileName)
{
    // Only "/" separates directories. Example: "/n/a.b/note" has its last dot before the file
    // name, so it becomes "/n/a.b/note.npm", and "/n/x.txt" becomes "/n/x.npm".
    const qsizetype nameStart = textFileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = textFileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype stemEnd = dot >= nameStart ? dot : textFileName.size();
    return textFileName.left(stemEnd) + QStringLiteral(".npm");
}

} // namespace pindra
