#include "common/messages/MessageHook.h"

#include <QMutex>
#include <QMutexLocker>
#include <utility>

namespace pindra {

namespace {

struct InstalledHook
{
    QMutex mutex;
    MessageHook hook;
};

// Built on first use, so a hook may be installed from any static initialiser.
InstalledHook &Installed()
{
    static InstalledHook installed;
    return installed;
}

} // namespace

void SetApplicationMessageHook(MessageHook hook)
{
    InstalledHook &installed = Installed();
    MessageHook previous; // released after the lock, in case its captures' destructors set a hook
    QMutexLocker lock(&installed.mutex);
    previous = std::exchange(installed.hook, std::move(hook));
}

bool RunApplicationMessageHook(PostedMessage &message)
{
    // Run a copy outside the lock, so that the hook may install another hook.
    MessageHook hook;
    {
        InstalledHook &installed = Installed();
        QMutexLocker lock(&installed.mutex);
        hook = installed.hook;
    }
    bool handled = false;
    if (hook)
        hook(message, handled);
    return handled;
}

} // namespace pindra
