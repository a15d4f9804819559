/*
 * Resolves the update check's two addresses, preferring the named environment variable over the
 * value built into the host.
 */
#include "tray/UpdateAddresses.h"

#include "tray/UpdateAddressesConfig.h"

namespace {

QString FromEnvironmentOr(const char *name, const char *builtIn)
{
    // A variable that is set but empty still wins, giving an empty string.
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return QString::fromUtf8(builtIn);
}

} // namespace

QString UpdateVersionFileAddress()
{
    return FromEnvironmentOr("PINDRA_URL_VERSION_FILE", BuiltInVersionFileAddress);
}

QString UpdateDownloadAddress()
{
    return FromEnvironmentOr("PINDRA_URL_DOWNLOAD", BuiltInDownloadAddress);
}
