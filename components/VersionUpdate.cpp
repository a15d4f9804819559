#include "components/VersionUpdate.h"

TVersionUpdate::TVersionUpdate(QObject *owner) : QObject(owner) {}

// The web check is not wired up yet: no newer version is ever reported.
bool TVersionUpdate::IsNewerVersionAvailable()
{
    return false;
}

bool TVersionUpdate::IsNewerVersionAvailableDialog()
{
    return IsNewerVersionAvailable();
}
