#include "components/VersionUpdate.h"

#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "common/paths/VersionCompare.h"
#include "common/paths/VersionInfo.h"
#include "components/BackgroundHttpGet.h"
#include "components/HttpGet.h"
#include "components/VersionText.h"

#include <QCoreApplication>

using namespace pindra;

namespace {

const QString NoUpdate = QStringLiteral("No update available.");
const QString LineBreak = QStringLiteral("\r\n");

} // namespace

TVersionUpdate::TVersionUpdate(QObject *owner)
    : QObject(owner), m_programFile(QCoreApplication::applicationFilePath())
{}

TVersionUpdate::~TVersionUpdate()
{
    // Abort and join the running requests now, while this object is still whole.
    qDeleteAll(findChildren<BackgroundHttpGet *>(Qt::FindDirectChildrenOnly));
}

void TVersionUpdate::FetchVersionText(std::function<void(const QString &text)> then)
{
    // A failed request is no news for the user: the text stays empty, which reads as 0.0.0.0.
    new BackgroundHttpGet(
        fURLVersionFile,
        [then = std::move(then)](const std::optional<QString> &text) { then(text.value_or(QString())); },
        this);
}

void TVersionUpdate::IsNewerVersionAvailable(Answer then)
{
    FetchVersionText([this, then = std::move(then)](const QString &text) {
        then(IsNewerVersion(GetFileVersion(m_programFile), text));
    });
}

void TVersionUpdate::IsNewerVersionAvailableDialog(Answer then)
{
    IsNewerVersionAvailable([this, then = std::move(then)](bool newer) {
        // The message shows the version file as it is at this second request, not the first.
        FetchVersionText([this, newer, then](const QString &text) {
            TellUser(newer, text);
            if (then)
                then(newer);
        });
    });
}

void TVersionUpdate::TellUser(bool newer, const QString &newerVersion)
{
    if (!newer) {
        MessageBox::information(nullptr, NoUpdate);
        return;
    }
    const QString message = QStringLiteral("New version available for ") + GetCompanyName(m_programFile) +
                            QStringLiteral("'s ") + GetFileDescription(m_programFile) + LineBreak +
                            QStringLiteral("Current version: ") + GetFileVersion(m_programFile) + LineBreak +
                            QStringLiteral("Newer version: ") + ShownVersionText(newerVersion) + LineBreak +
                            QStringLiteral("Do you want to download the update now?");
    // A box closed by the end of the program answers No.
    const auto answer =
        MessageBox::information(nullptr, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        OpenDownloadPage();
}

void TVersionUpdate::OpenDownloadPage()
{
    // The address may come from the environment; only a web page is opened, never a file or program.
    if (IsWebAddress(fURLDownload))
        OpenUrl(QUrl(fURLDownload));
}
