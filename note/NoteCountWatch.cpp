/*
 * Reads the count on a timer after start until it changes or the deadline passes, then emits
 * settled once with the last count read.
 */
#include "note/NoteCountWatch.h"

#include "common/system/Clock.h"

using namespace pindra;

NoteCountWatch::NoteCountWatch(std::function<int()> readCount, QObject *parent)
    : QObject(parent), readCount_(std::move(readCount))
{
    connect(&timer_, &QTimer::timeout, this, &NoteCountWatch::poll);
}

void NoteCountWatch::start(int countBefore, bool hostRunning, std::chrono::milliseconds limit,
                           std::chrono::milliseconds pollInterval)
{
    const int count = readCount_();
    // A host that is not running, or a count that has already moved, needs no waiting.
    if (!hostRunning || count != countBefore) {
        emit settled(count);
        return;
    }
    countBefore_ = countBefore;
    deadlineMSecs_ = Clock::elapsedMSecs() + limit.count();
    timer_.start(pollInterval);
}

void NoteCountWatch::poll()
{
    const int count = readCount_();
    // The deadline is checked only on a tick, so settling can come up to one poll interval after
    // the limit.
    if (count == countBefore_ && Clock::elapsedMSecs() < deadlineMSecs_)
        return;
    timer_.stop();
    emit settled(count);
}
