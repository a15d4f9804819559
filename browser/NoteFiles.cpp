#include "browser/NoteFiles.h"

#include "browser/NoteItem.h"
#include "common/settings/NoteParametersFile.h"
#include "common/system/RegularFileRead.h"

#include <QFileInfo>

namespace {
// A parameters file holds a handful of short keys.
constexpr qint64 MaxParamsBytes = 64 * 1024;

std::optional<QByteArray> ReadParams(pindra::RegularFileContent content)
{
    if (content.status != pindra::RegularFileContent::Status::Read)
        return std::nullopt;
    return std::move(content.bytes);
}
} // namespace

pindra::ColorRef ReadNoteColor(const pindra::FolderFiles &files, const QString &textFileName)
{
    const std::optional<QByteArray> bytes =
        ReadParams(files.readSmall(pindra::NoteParametersFileName(textFileName), MaxParamsBytes));
    return bytes ? NoteColorFromParams(*bytes) : TNoteItem::DefaultColor;
}

pindra::ColorRef NoteColorFromParams(const QByteArray &bytes)
{
    // The colour is an integer; no locale matters for it.
    return pindra::NoteParameters::Load(pindra::IniSnapshot::FromBytes(bytes, QLocale::c())).color;
}
