#include "common/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pindra {

namespace {
const QString settingsFolderSuffix = QStringLiteral("/Velmoth/Pindra/");
const QString notesFolderSuffix = QStringLiteral("/Pindra/");
const QString settingsExtension = QStringLiteral(".ini");
const QString sharedSettingsName = QStringLiteral("Lumora.ini");
const QString restoreFolderName = QStringLiteral("Restore/");

// Failures are deliberately ignored: the caller's own read or write fails later and falls back.
void CreateFolder(const QString &folder)
{
    QDir().mkpath(folder);
}

// The file name part with the text from its last dot on replaced; a dot in a folder name does not count.
QString SettingsNameForExecutable(const QString &executablePath)
{
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name + settingsExtension;
}

QString SettingsFolder()
{
    return GetSpecialFolderPath(CSIDL_LOCAL_APPDATA) + settingsFolderSuffix;
}
} // namespace

QString GetSpecialFolderPath(int csidl)
{
    QString folder;
    switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    case CSIDL_PERSONAL:
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    default:
        return {};
    }
    if (folder.isEmpty())
        return {};
    // cleanPath drops trailing and doubled separators, so the suffixes above join with exactly one '/'.
    folder = QDir::cleanPath(folder);
    return folder == QLatin1String("/") ? QString() : folder;
}

QString RunningExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString SettingsFileNameFor(const QString &executablePath)
{
    const QString folder = SettingsFolder();
    CreateFolder(folder);
    return folder + SettingsNameForExecutable(executablePath);
}

QString GetSettingsFileName()
{
    return SettingsFileNameFor(RunningExecutablePath());
}

QString GetSharedSettingsFileName()
{
    const QString settingsFile = GetSettingsFileName();
    return settingsFile.left(settingsFile.lastIndexOf(QLatin1Char('/')) + 1) + sharedSettingsName;
}

QString GetNotesFolder()
{
    const QString folder = GetSpecialFolderPath(CSIDL_PERSONAL) + notesFolderSuffix;
    CreateFolder(folder);
    return folder;
}

QString GetRestoreFolder()
{
    const QString folder = SettingsFolder() + restoreFolderName;
    CreateFolder(folder);
    return folder;
}

} // namespace pindra
