#include "common/gui/UrlOpener.h"

#include <QDesktopServices>

namespace pindra {

namespace {
std::function<bool(const QUrl &)> &testOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}
} // namespace

bool OpenUrl(const QUrl &url)
{
    if (testOpener())
        return testOpener()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpenerForTests(std::function<bool(const QUrl &)> opener)
{
    testOpener() = std::move(opener);
}

} // namespace pindra
