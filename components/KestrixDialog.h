#pragma once

#include <QObject>
#include <QString>

// Shows a file-open, file-save or folder dialog and hands back the chosen files: through the
// external dialog library when one is bound, otherwise through the system's own dialogs.
class TKestrixDialog : public QObject
{
    Q_OBJECT
public:
    explicit TKestrixDialog(QObject *owner = nullptr);
    ~TKestrixDialog() override;

    QString FileName() const { return fFileName; }
    void setFileName(const QString &fileName) { fFileName = fileName; }
    QString Filter() const { return fFilter; }
    void setFilter(const QString &filter) { fFilter = filter; }
    QString DialogGUID() const;
    void setDialogGUID(const QString &guid);

    // True when the user confirmed a choice; FileName then holds the first chosen file.
    bool Execute();

private:
    QString fFileName;
    QString fFilter;
    QString fGUID;
};
