/*
 * OpenUrl returns whatever the current seam returns; the default seam hands the address to
 * QDesktopServices.
 */
#include "common/gui/UrlOpener.h"

#include <QDesktopServices>

namespace pindra {

bool OpenUrl(const QUrl &url)
{
    return UrlOpenerSeam()(url);
}

Seam<bool(const QUrl &)> &UrlOpenerSeam()
{
    static Seam<bool(const QUrl &)> seam([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    return seam;
}

} // namespace pindra
