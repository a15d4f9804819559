#pragma once

#include "common/settings/IniFile.h"
#include "common/text/TextFile.h"

#include <QDir>
#include <QString>
#include <optional>

// Writes notes the way the note program does: the text in UTF-16 with a byte-order mark and CR LF
// breaks, the colour in a parameters file beside it.
inline QString WriteNote(const QString &folder, const QString &name, const QString &text,
                         std::optional<quint32> color = std::nullopt)
{
    const QString path = folder + name + QStringLiteral(".txt");
    pindra::SaveTextFile(path, text);
    if (color) {
        pindra::IniFile(folder + name + QStringLiteral(".npm"))
            .WriteInteger(QStringLiteral("Parameters"), QStringLiteral("Color"), static_cast<int>(*color));
    }
    return path;
}
