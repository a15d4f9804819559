/*
 * Blocks the calling thread by sleeping for the given duration, unless tests have stored a
 * replacement wait. In that case the replacement receives the duration and nothing sleeps.
 */
#include "tray/BlockingWait.h"

#include <thread>

namespace {
std::function<void(std::chrono::milliseconds)> &testWait()
{
    // This function-local static starts empty, so real sleeping is the default until a test sets a
    // replacement.
    static std::function<void(std::chrono::milliseconds)> wait;
    return wait;
}
} // namespace

void BlockingWait(std::chrono::milliseconds duration)
{
    if (testWait()) {
        testWait()(duration);
        return;
    }
    std::this_thread::sleep_for(duration);
}

void SetBlockingWaitForTests(std::function<void(std::chrono::milliseconds)> wait)
{
    testWait() = std::move(wait);
}
