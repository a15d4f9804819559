#include "browser/NoteFiles.h"

#include "browser/NoteItem.h"
#include "common/settings/IniFile.h"
#include "common/system/RegularFileRead.h"
#include "common/text/TextFile.h"

#include <QFileInfo>
#include <QLocale>

std::optional<QByteArray> ReadNoteBytes(const QString &path)
{
    pindra::RegularFileContent content = pindra::ReadRegularFile(path, MaxNoteFileBytes);
    if (content.status != pindra::RegularFileContent::Status::Read)
        return std::nullopt;
    return std::move(content.bytes);
}

QString NoteParamsFileName(const QString &textFileName)
{
    const qsizetype dot = textFileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = textFileName.lastIndexOf(QLatin1Char('/'));
    const QString stem = dot > slash ? textFileName.left(dot) : textFileName;
    return stem + QStringLiteral(".npm");
}

pindra::ColorRef ReadNoteColor(const QString &textFileName)
{
    // Only an integer is read, so the C locale does (and is safe to use on any thread).
    const pindra::IniFile params(NoteParamsFileName(textFileName), QLocale::c());
    return static_cast<pindra::ColorRef>(
        params.ReadInteger(QStringLiteral("Parameters"), QStringLiteral("Color"), TNoteItem::DefaultColor));
}
