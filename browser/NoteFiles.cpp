#include "browser/NoteFiles.h"

#include "browser/NoteItem.h"
#include "common/settings/IniDocument.h"
#include "common/settings/IniValueFormat.h"
#include "common/system/RegularFileRead.h"
#include "common/text/TextFile.h"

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

QString NoteParamsFileName(const QString &textFileName)
{
    const qsizetype dot = textFileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = textFileName.lastIndexOf(QLatin1Char('/'));
    const QString stem = dot > slash ? textFileName.left(dot) : textFileName;
    return stem + QStringLiteral(".npm");
}

pindra::ColorRef ReadNoteColor(const pindra::FolderFiles &files, const QString &textFileName)
{
    const std::optional<QByteArray> bytes =
        ReadParams(files.readSmall(NoteParamsFileName(textFileName), MaxParamsBytes));
    return bytes ? NoteColorFromParams(*bytes) : TNoteItem::DefaultColor;
}

pindra::ColorRef NoteColorFromParams(const QByteArray &bytes)
{
    const std::optional<QString> stored = pindra::IniDocument::fromText(pindra::DecodeNoteText(bytes))
                                              .value(QStringLiteral("Parameters"), QStringLiteral("Color"));
    if (!stored)
        return TNoteItem::DefaultColor;
    return static_cast<pindra::ColorRef>(
        pindra::ParseIniInteger(pindra::UnquoteIniString(*stored)).value_or(int(TNoteItem::DefaultColor)));
}
