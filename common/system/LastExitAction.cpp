#include "common/system/LastExitAction.h"

#include <cstdlib>
#include <mutex>
#include <thread>

namespace pindra {

namespace {

struct ExitActionSlot
{
    std::mutex mutex;
    std::function<void()> action;
    std::thread::id owner;
};

// Never destroyed, so that it is still there whenever exit() runs its handlers.
ExitActionSlot &Slot()
{
    static ExitActionSlot *slot = new ExitActionSlot;
    return *slot;
}

void RunLastExitAction()
{
    std::function<void()> action;
    {
        ExitActionSlot &slot = Slot();
        std::lock_guard lock(slot.mutex);
        if (slot.owner != std::this_thread::get_id())
            return; // another thread's objects may be in use by their own thread right now
        action.swap(slot.action);
    }
    if (action)
        action();
}

} // namespace

void SetLastExitAction(std::function<void()> action)
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RunLastExitAction); });
    ExitActionSlot &slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.action = std::move(action);
    slot.owner = std::this_thread::get_id();
}

} // namespace pindra
