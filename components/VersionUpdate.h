#pragma once

#include <QObject>

// Asks the maker's web server whether a newer version has been published. Owned by the
// window it sits on.
class TVersionUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TVersionUpdate(QObject *owner = nullptr);

    // One silent check; shows nothing.
    bool IsNewerVersionAvailable();
    // A check followed by a message to the user; answers the check's result.
    bool IsNewerVersionAvailableDialog();
};
