#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Asks the maker's web server whether a newer version has been published and offers to open the
// download page. Owned by the window it sits on.
//
// The requests run on worker threads: each check answers later, on the UI thread, through the
// function it is given, while the icon and the windows go on working. Deleting the component
// aborts a running request and drops its answer.
class TVersionUpdate : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(bool newer)>;

    explicit TVersionUpdate(QObject *owner = nullptr);
    ~TVersionUpdate() override;

    QString URLVersionFile() const { return fURLVersionFile; }
    void setURLVersionFile(const QString &url) { fURLVersionFile = url; }
    QString URLDownload() const { return fURLDownload; }
    void setURLDownload(const QString &url) { fURLDownload = url; }
    // The file whose version counts as the running one: this program's own, unless a test says otherwise.
    QString ProgramFile() const { return m_programFile; }
    void setProgramFile(const QString &fileName) { m_programFile = fileName; }

    // One silent check; shows nothing.
    void IsNewerVersionAvailable(Answer then);
    // A check followed by a message to the user; answers the check's result.
    void IsNewerVersionAvailableDialog(Answer then = {});

private:
    // The version file's text, empty when the request failed.
    void FetchVersionText(std::function<void(const QString &text)> then);
    void TellUser(bool newer, const QString &newerVersion);
    void OpenDownloadPage();

    QString fURLVersionFile;
    QString fURLDownload;
    QString m_programFile;
};
