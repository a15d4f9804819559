/*
 * Writes a fixed settings file into the config folder, creating the folder first; returns false
 * when any step fails or the write is short.
 */
#include "bench/support/SettledHost.h"

#include <QDir>
#include <QFile>

bool WriteSettledHostSettings(const QString &configFolder)
{
    const QByteArray settings = "[NoteCount]\r\nCurrent=0\r\n";
    QFile file(QDir(configFolder).filePath(QStringLiteral("Lumora.ini")));
    return QDir().mkpath(configFolder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(settings) == settings.size();
}
