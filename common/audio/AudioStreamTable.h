#pragma once

#include "common/audio/Audio.h"

#include <SDL_mixer.h>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pindra {

// The audio module's bookkeeping: which handle names which decoder, the end procedures of each
// stream, and which stream holds the mixer's single music slot. Not thread-safe; the audio
// module guards it.
class AudioStreamTable
{
public:
    struct EndSync
    {
        HSYNC handle;
        SYNCPROC *proc;
        void *user;
    };

    // What the end of a playback leaves to do once the table is released.
    struct Ended
    {
        HSTREAM stream = 0;
        std::vector<EndSync> syncs;
        Mix_Music *musicToFree = nullptr; // set when the stream freed itself
    };

    // firstHandle lets tests start the counters just before they wrap.
    explicit AudioStreamTable(DWORD firstHandle = 1);

    HSTREAM add(Mix_Music *music, bool autoFree);
    bool contains(HSTREAM stream) const;
    bool isPlaying(HSTREAM stream) const;
    bool isAutoFree(HSTREAM stream) const;
    Mix_Music *music(HSTREAM stream) const;
    // The decoder of the removed stream, nullptr when the handle was not live.
    Mix_Music *remove(HSTREAM stream);
    std::vector<Mix_Music *> removeAll();
    // 0 when the handle is not live.
    HSYNC addEndSync(HSTREAM stream, SYNCPROC *proc, void *user);

    HSTREAM current() const { return currentStream; }
    // The stream is about to be handed to the mixer: an end reported from now on is its end.
    void setCurrent(HSTREAM stream);
    // The module halts the slot itself: the halt is no end, so nothing is reported for it.
    HSTREAM detachCurrent();
    // The mixer reported the end of the slot's music.
    std::optional<Ended> finishCurrent();

private:
    struct Stream
    {
        Mix_Music *music;
        bool autoFree;
        bool playing = false;
        std::vector<EndSync> endSyncs;
    };

    HSTREAM nextStreamHandle();
    HSYNC nextSyncHandle();

    std::unordered_map<HSTREAM, Stream> streams;
    HSTREAM currentStream = 0;
    DWORD lastStreamHandle;
    DWORD lastSyncHandle;
};

} // namespace pindra
