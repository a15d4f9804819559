/*
 * Reads and writes the folder and filter index that the system dialogs remember, one QSettings
 * group per dialog GUID in the user's native store.
 */
#include "components/KestrixLastSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace pindra {

namespace {

const QString FolderValue = QStringLiteral("Folder");
const QString FilterIndexValue = QStringLiteral("Filter index");

QString groupName(const QString &dialogGuid)
{
    // For example, the GUID text "{ABC}" gives the group "App settings/{ABC}".
    return QStringLiteral("App settings/") + dialogGuid;
}

} // namespace

TKestrixLastSettings LoadLastSettings(const QString &dialogGuid)
{
    TKestrixLastSettings settings;
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmoth"),
                    QStringLiteral("Kestrix"));
    store.beginGroup(groupName(dialogGuid));
    settings.Folder = store.value(FolderValue).toString();
    bool isInteger = false;
    // A missing value also fails the conversion, so it reads as 0 as well.
    const int filterIndex = store.value(FilterIndexValue).toInt(&isInteger);
    settings.FilterIndex = isInteger ? filterIndex : 0;
    return settings;
}

void SaveLastSettings(const QString &dialogGuid, const TKestrixLastSettings &settings)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmoth"),
                    QStringLiteral("Kestrix"));
    store.beginGroup(groupName(dialogGuid));
    // A folder that is empty or no longer exists leaves the stored value untouched.
    if (!settings.Folder.isEmpty() && QFileInfo(settings.Folder).isDir())
        store.setValue(FolderValue, settings.Folder);
    store.setValue(FilterIndexValue, settings.FilterIndex);
    store.endGroup();
    // Writes the values to the store before returning.
    store.sync();
}

} // namespace pindra
