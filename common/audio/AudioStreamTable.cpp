/*
 * Keeps the audio module's handles. add gives each decoder a fresh nonzero handle, and setCurrent
 * marks the one handed to the mixer as playing. The slot is then cleared either by detachCurrent,
 * for a halt by the module, or by finishCurrent, for a reported end. finishCurrent returns the end
 * procedures to call and, for a self-freeing stream, the decoder to free, with its entry already
 * erased. remove and removeAll return decoders for the caller to free, and clear the slot when it
 * named a removed stream.
 */
#include "common/audio/AudioStreamTable.h"

#include <utility>

namespace pindra {

// Both counters start one below firstHandle because the next* methods increment before use, so the
// default of 1 makes the first stream and sync handles 1.
AudioStreamTable::AudioStreamTable(DWORD firstHandle)
    : lastStreamHandle(firstHandle - 1), lastSyncHandle(firstHandle - 1)
{}

HSTREAM AudioStreamTable::add(Mix_Music *music, bool autoFree)
{
    const HSTREAM stream = nextStreamHandle();
    streams.emplace(stream, Stream{music, autoFree, false, {}});
    return stream;
}

bool AudioStreamTable::contains(HSTREAM stream) const
{
    return streams.contains(stream);
}

bool AudioStreamTable::isPlaying(HSTREAM stream) const
{
    const auto it = streams.find(stream);
    return it != streams.end() && it->second.playing;
}

bool AudioStreamTable::isAutoFree(HSTREAM stream) const
{
    const auto it = streams.find(stream);
    return it != streams.end() && it->second.autoFree;
}

Mix_Music *AudioStreamTable::music(HSTREAM stream) const
{
    const auto it = streams.find(stream);
    return it == streams.end() ? nullptr : it->second.music;
}

Mix_Music *AudioStreamTable::remove(HSTREAM stream)
{
    const auto it = streams.find(stream);
    if (it == streams.end())
        return nullptr;
    // With the slot cleared, a later finishCurrent finds no entry and reports no end for a stream
    // that is gone.
    if (currentStream == stream)
        currentStream = 0;
    Mix_Music *music = it->second.music;
    streams.erase(it);
    return music;
}

std::vector<Mix_Music *> AudioStreamTable::removeAll()
{
    std::vector<Mix_Music *> musics;
    for (const auto &[handle, stream] : streams)
        musics.push_back(stream.music);
    streams.clear();
    currentStream = 0;
    return musics;
}

HSYNC AudioStreamTable::addEndSync(HSTREAM stream, SYNCPROC *proc, void *user)
{
    const auto it = streams.find(stream);
    if (it == streams.end())
        return 0;
    const HSYNC sync = nextSyncHandle();
    it->second.endSyncs.push_back({sync, proc, user});
    return sync;
}

void AudioStreamTable::setCurrent(HSTREAM stream)
{
    detachCurrent();
    const auto it = streams.find(stream);
    if (it == streams.end())
        return;
    it->second.playing = true;
    currentStream = stream;
}

HSTREAM AudioStreamTable::detachCurrent()
{
    // The slot is 0 afterwards even when the handle was not live, and the returned handle is then
    // just what the slot held.
    const HSTREAM stream = std::exchange(currentStream, 0);
    if (const auto it = streams.find(stream); it != streams.end())
        it->second.playing = false;
    return stream;
}

std::optional<AudioStreamTable::Ended> AudioStreamTable::finishCurrent()
{
    const HSTREAM stream = std::exchange(currentStream, 0);
    const auto it = streams.find(stream);
    if (it == streams.end())
        return std::nullopt;
    // The syncs are copied, so they can still be called after a self-freeing entry is erased
    // below.
    Ended ended{stream, it->second.endSyncs};
    it->second.playing = false;
    if (it->second.autoFree) {
        ended.musicToFree = it->second.music;
        streams.erase(it);
    }
    return ended;
}

// A handle freed a moment ago must not name a new stream: callers test old handles for life.
// The counter only comes back round after four billion streams, and then skips live ones.
HSTREAM AudioStreamTable::nextStreamHandle()
{
    do
        ++lastStreamHandle;
    while (lastStreamHandle == 0 || streams.contains(lastStreamHandle));
    return lastStreamHandle;
}

HSYNC AudioStreamTable::nextSyncHandle()
{
    // Sync handles only skip 0, which addEndSync returns for a dead stream, and they are not
    // checked against handles still in use.
    if (++lastSyncHandle == 0)
        ++lastSyncHandle;
    return lastSyncHandle;
}

} // namespace pindra
