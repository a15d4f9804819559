/*
 * Derives a name for the current desktop session from the DISPLAY or WAYLAND_DISPLAY environment
 * variables, preferring X11, and turns it into a key that is harmless inside file names.
 * SessionKey hashes that name with SHA-256, keeps the first 16 bytes and encodes them as unpadded
 * base64url; 16 bytes give exactly 22 characters.
 */
#include "common/messages/SessionDisplay.h"

#include <QCryptographicHash>

namespace pindra {

namespace {

constexpr qsizetype KeyHashBytes = 16;

// "host:3.1" and "host:3" name the same display; the screen number is left out.
QString WithoutScreenNumber(const QString &display)
{
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    // With no colon, lastIndexOf gives -1 and the text is returned whole. The dot is only looked
    // for after the last colon, so a dot in the host part stays: "a.b:3.1" becomes "a.b:3".
    return colon >= 0 && dot > colon ? display.left(dot) : display;
}

} // namespace

QString SessionDisplayName()
{
    const QString x11 = qEnvironmentVariable("DISPLAY");
    if (!x11.isEmpty())
        return QStringLiteral("x11:") + WithoutScreenNumber(x11);
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("wayland:") + wayland;
    return {};
}

QString SessionKey()
{
    const QByteArray digest =
        QCryptographicHash::hash(SessionDisplayName().toUtf8(), QCryptographicHash::Sha256)
            .left(KeyHashBytes);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace pindra
