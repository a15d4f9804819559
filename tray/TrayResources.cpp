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

// An icon group: one picture per size in the resource folder of that name.
static QIcon IconGroup(const QString &name)
{
    EnsureResourcesRegistered();
    QIcon icon;
    const QDir group(QStringLiteral(":/") + name);
    for (const QString &size : group.entryList(QDir::Files))
        icon.addFile(group.filePath(size));
    return icon;
}

QIcon MainIcon()
{
    return IconGroup(QStringLiteral("00MAIN"));
}

QIcon SettingsIcon()
{
    return IconGroup(QStringLiteral("01PERSONAL"));
}

QIcon TestSoundIcon(const QString &name)
{
    EnsureResourcesRegistered();
    return QIcon(QStringLiteral(":/") + name);
}

QImage LogoImage()
{
    EnsureResourcesRegistered();
    QImageReader reader(QStringLiteral(":/LOGO"), "jpeg");
    return reader.read();
}
