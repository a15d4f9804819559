#pragma once

#include <QString>

// Where the update check asks and where its download page is. Both are fixed when the host is
// built (a distribution's package builds it with an empty version address, which turns the check
// off); the environment variables of the same names, when set, replace them for one run, and an
// empty PINDRA_URL_VERSION_FILE turns the check off.
QString UpdateVersionFileAddress();
QString UpdateDownloadAddress();
