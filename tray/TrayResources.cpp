#include "tray/TrayResources.h"

#include <QDir>
#include <QImageReader>

// The resources live in a static library, whose registration code the linker would drop.
// Outside any namespace, as the registration macro requires.
static void EnsureResourcesRegistered()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(tray_resources);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon MainIcon()
{
    EnsureResourcesRegistered();
    QIcon icon;
    const QDir group(QStringLiteral(":/00MAIN"));
    for (const QString &size : group.entryList(QDir::Files))
        icon.addFile(group.filePath(size));
    return icon;
}

QImage LogoImage()
{
    EnsureResourcesRegistered();
    QImageReader reader(QStringLiteral(":/LOGO"), "jpeg");
    return reader.read();
}
