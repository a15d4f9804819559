#include "common/audio/Audio.h"

#include "common/audio/AudioOutput.h"
#include "common/audio/AudioStreamTable.h"
#include "common/audio/SdlMixerLibrary.h"
#include "common/audio/SoundFileSource.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace pindra {

// Locking: calls that drive the mixer hold `driving` for their whole run, so they see the
// mixer's music slot change only through their own steps or through an end. The table and the
// flags are guarded by `guard`, which is never held while calling into the mixer: the mixer's
// end hook runs with the audio lock held and takes `guard`, so the order is always
// driving -> audio lock -> guard.
//
// Making a stream is not a driving call: a decoder may read and parse a file for seconds (some
// take the whole file into memory first), and playing, stopping and freeing must not wait for
// it. Creations hold `loading` instead, one at a time (the mixer sets up its decoders lazily and
// without locks), and never together with `driving`. Each counts itself in `loadsInFlight` while
// it may touch the mixer, so that BASS_Free, which must not wait for a decoder either, leaves the
// mixer open and its decoders loaded until the last creation has left; that one closes it.

namespace {

constexpr DWORD version24 = 0x02040000;
constexpr DWORD defaultFrequency = 44100;
constexpr DWORD highestFrequency = 384000;
constexpr DWORD failedLevel = DWORD(-1);

struct AudioState
{
    std::mutex driving;
    std::mutex guard;
    std::mutex loading;
    AudioStreamTable streams;
    bool outputOpen = false;
    bool outputPaused = false;
    std::vector<Mix_Music *> endedMusic; // decoders of self-freed streams, freed by a later call
    int loadsInFlight = 0;
    bool closePending = false; // BASS_Free ran while creations were in flight
    // Counts the BASS_Free calls: a creation that began before the last one gives up.
    std::atomic<quint64> outputRun{0};
};

// Never destroyed: the audio thread may still end a sound while the program exits.
AudioState &audio()
{
    static auto *state = new AudioState;
    return *state;
}

// Only for code that holds a decoder or runs while the output is open: both mean the library is
// loaded. Anything else would load it, which a note that never sounds must not do.
const SdlMixerLibrary::Functions &mixer()
{
    return SdlMixerLibrary::loaded();
}

thread_local int lastError = BASS_OK;
thread_local bool insideEndProcedure = false;

template <typename T> T fail(int error, T result)
{
    lastError = error;
    return result;
}

template <typename T> T succeed(T result)
{
    lastError = BASS_OK;
    return result;
}

void freeMusics(const std::vector<Mix_Music *> &musics)
{
    for (Mix_Music *music : musics)
        mixer().mixFreeMusic(music);
}

// The mixer forbids its own calls inside the end hook, so decoders of streams that freed
// themselves wait here for the next driving call.
void freeEndedMusic()
{
    std::vector<Mix_Music *> ended;
    {
        std::lock_guard lock(audio().guard);
        ended.swap(audio().endedMusic);
    }
    freeMusics(ended);
}

// Serialises the calls that drive the mixer. Refused inside an end procedure, where the audio
// thread holds the mixer's lock and another thread may wait for it while holding `driving`.
class DrivingCall
{
public:
    DrivingCall()
    {
        if (insideEndProcedure)
            return;
        lock = std::unique_lock(audio().driving);
        freeEndedMusic();
    }
    bool refused() const { return !lock.owns_lock(); }

private:
    std::unique_lock<std::mutex> lock;
};

void SDLCALL onMusicFinished()
{
    std::optional<AudioStreamTable::Ended> ended;
    {
        std::lock_guard lock(audio().guard);
        ended = audio().streams.finishCurrent();
        if (ended && ended->musicToFree)
            audio().endedMusic.push_back(ended->musicToFree);
    }
    if (!ended)
        return;
    insideEndProcedure = true;
    for (const AudioStreamTable::EndSync &sync : ended->syncs)
        sync.proc(sync.handle, ended->stream, 0, sync.user);
    insideEndProcedure = false;
}

QString pathArgument(const void *file, DWORD flags)
{
    if (flags & BASS_UNICODE)
        return QString::fromUtf16(static_cast<const char16_t *>(file));
    return QString::fromUtf8(static_cast<const char *>(file));
}

// What a creation knows while its decoder reads, shared with the file's reads.
struct Load
{
    const std::atomic<bool> *cancelled = nullptr;
    quint64 outputRun = 0;
    std::atomic<bool> reading{true}; // cleared once the decoder is done; playback never gives up

    bool givenUp() const { return reading && (cancelled->load() || audio().outputRun.load() != outputRun); }
};

Mix_Music *loadMusic(const QString &path, const std::shared_ptr<Load> &load, int &error)
{
    std::lock_guard lock(audio().loading);
    if (load->givenUp())
        return nullptr;
    SDL_RWops *source = SoundFileSource::open(path, [load] { return load->givenUp(); });
    if (!source) {
        error = BASS_ERROR_FILEOPEN;
        return nullptr;
    }
    Mix_Music *music = mixer().mixLoadMusTypeRw(source, MusicTypeOfFileName(path), SDL_TRUE);
    if (!music)
        error = BASS_ERROR_FILEFORM;
    return music;
}

// After a creation: frees a decoder that nobody wants any more, and closes the output when a
// BASS_Free left that to the last creation in flight.
void releaseAfterLoad(Mix_Music *unwanted)
{
    DrivingCall call; // creations never run inside an end procedure, so this is never refused
    if (unwanted)
        mixer().mixFreeMusic(unwanted);
    bool close = false;
    {
        std::lock_guard lock(audio().guard);
        close = audio().closePending && audio().loadsInFlight == 0;
        if (close)
            audio().closePending = false;
    }
    if (close)
        AudioOutput::close();
}

HSTREAM createStream(const QString &path, DWORD flags, const std::atomic<bool> &cancelled)
{
    if (insideEndProcedure)
        return fail(BASS_ERROR_NOTAVAIL, HSTREAM(0));
    auto load = std::make_shared<Load>();
    load->cancelled = &cancelled;
    {
        std::lock_guard lock(audio().guard);
        if (!audio().outputOpen)
            return fail(BASS_ERROR_INIT, HSTREAM(0));
        ++audio().loadsInFlight;
        load->outputRun = audio().outputRun;
    }
    int error = BASS_OK;
    Mix_Music *music = loadMusic(path, load, error);
    load->reading = false;

    Mix_Music *unwanted = nullptr;
    HSTREAM stream = 0;
    bool lastToLeaveClosedOutput = false;
    {
        std::lock_guard lock(audio().guard);
        --audio().loadsInFlight;
        if (cancelled)
            error = BASS_ERROR_CANCEL;
        else if (audio().outputRun != load->outputRun)
            error = BASS_ERROR_INIT;
        if (music && error == BASS_OK)
            stream = audio().streams.add(music, flags & BASS_STREAM_AUTOFREE);
        else
            unwanted = music;
        lastToLeaveClosedOutput = audio().closePending && audio().loadsInFlight == 0;
    }
    if (unwanted || lastToLeaveClosedOutput)
        releaseAfterLoad(unwanted);
    return stream ? succeed(stream) : fail(error, HSTREAM(0));
}

} // namespace

DWORD BASS_GetVersion()
{
    return version24;
}

bool BASS_Init(int device, DWORD freq, DWORD flags, void *window, void *guid)
{
    Q_UNUSED(flags);
    Q_UNUSED(window);
    Q_UNUSED(guid);
    DrivingCall call;
    if (call.refused())
        return fail(BASS_ERROR_NOTAVAIL, false);
    if (device != 1 && device != -1)
        return fail(BASS_ERROR_DEVICE, false);
    if (freq > highestFrequency)
        return fail(BASS_ERROR_ILLPARAM, false);
    bool stillOpen = false;
    {
        std::lock_guard lock(audio().guard);
        if (audio().outputOpen)
            return fail(BASS_ERROR_ALREADY, false);
        // A creation of the last run is still in its decoder, so the mixer was never closed.
        stillOpen = audio().closePending;
        if (stillOpen) {
            audio().closePending = false;
            audio().outputOpen = true;
            audio().outputPaused = false;
        }
    }
    if (stillOpen) {
        mixer().mixResumeMusic();
        return succeed(true);
    }
    if (!AudioOutput::open(freq == 0 ? defaultFrequency : freq, &onMusicFinished))
        return fail(BASS_ERROR_DRIVER, false);
    std::lock_guard lock(audio().guard);
    audio().outputOpen = true;
    audio().outputPaused = false;
    return succeed(true);
}

namespace {
// BASS_Start and BASS_Stop resume and pause the whole output.
bool SetOutputPaused(bool paused)
{
    DrivingCall call;
    if (call.refused())
        return fail(BASS_ERROR_NOTAVAIL, false);
    {
        std::lock_guard lock(audio().guard);
        if (!audio().outputOpen)
            return fail(BASS_ERROR_INIT, false);
        audio().outputPaused = paused;
    }
    if (paused)
        mixer().mixPauseMusic();
    else
        mixer().mixResumeMusic();
    return succeed(true);
}
} // namespace

bool BASS_Start()
{
    return SetOutputPaused(false);
}

bool BASS_Stop()
{
    return SetOutputPaused(true);
}

bool BASS_Free()
{
    DrivingCall call;
    if (call.refused())
        return fail(BASS_ERROR_NOTAVAIL, false);
    std::vector<Mix_Music *> musics;
    bool closeNow = false;
    {
        std::lock_guard lock(audio().guard);
        if (!audio().outputOpen)
            return fail(BASS_ERROR_INIT, false);
        audio().outputOpen = false;
        audio().outputPaused = false;
        ++audio().outputRun; // creations in flight give up
        musics = audio().streams.removeAll();
        // No end can be reported any more, so nothing joins this list before the mixer closes.
        musics.insert(musics.end(), audio().endedMusic.begin(), audio().endedMusic.end());
        audio().endedMusic.clear();
        closeNow = audio().loadsInFlight == 0;
        audio().closePending = !closeNow;
    }
    // Freeing the playing decoder halts it without an end report: the sound stops now, even
    // when the last creation in flight closes the output later.
    freeMusics(musics);
    if (closeNow)
        AudioOutput::close();
    return succeed(true);
}

HSTREAM BASS_StreamCreateFile(bool mem, const void *file, quint64 offset, quint64 length, DWORD flags)
{
    if (insideEndProcedure)
        return fail(BASS_ERROR_NOTAVAIL, HSTREAM(0));
    {
        std::lock_guard lock(audio().guard);
        if (!audio().outputOpen)
            return fail(BASS_ERROR_INIT, HSTREAM(0));
    }
    if (mem || offset != 0 || length != 0)
        return fail(BASS_ERROR_ILLPARAM, HSTREAM(0));
    if (!file)
        return fail(BASS_ERROR_FILEOPEN, HSTREAM(0));
    static const std::atomic<bool> neverCancelled{false};
    return createStream(pathArgument(file, flags), flags, neverCancelled);
}

void AudioThreadEnded()
{
    if (const SdlMixerLibrary::Functions *library = SdlMixerLibrary::load();
        library && library->sdlTlsCleanup)
        library->sdlTlsCleanup();
}

HSTREAM StreamCreateFileCancellable(const QString &path, DWORD flags, const std::atomic<bool> &cancelled)
{
    return createStream(path, flags, cancelled);
}

bool BASS_ChannelPlay(DWORD handle, bool restart)
{
    DrivingCall call;
    if (call.refused())
        return fail(BASS_ERROR_NOTAVAIL, false);
    Mix_Music *music = nullptr;
    Mix_Music *halted = nullptr;
    Mix_Music *unstartable = nullptr;
    {
        std::lock_guard lock(audio().guard);
        AudioStreamTable &streams = audio().streams;
        if (!streams.contains(handle))
            return fail(BASS_ERROR_HANDLE, false);
        if (audio().outputPaused) {
            if (streams.isAutoFree(handle) && !streams.isPlaying(handle))
                unstartable = streams.remove(handle);
        } else {
            if (streams.isPlaying(handle) && !restart)
                return succeed(true);
            // Detached first, so that neither this halt nor an end that races it is reported.
            const HSTREAM previous = streams.detachCurrent();
            if (previous != handle)
                halted = streams.remove(previous);
            music = streams.music(handle);
        }
    }
    if (unstartable) {
        mixer().mixFreeMusic(unstartable);
        return fail(BASS_ERROR_START, false);
    }
    if (!music)
        return fail(BASS_ERROR_START, false);
    mixer().mixHaltMusic();
    if (halted)
        mixer().mixFreeMusic(halted);
    {
        // The slot is empty now and only driving calls fill it, so no end can be misread.
        std::lock_guard lock(audio().guard);
        audio().streams.setCurrent(handle);
    }
    if (mixer().mixPlayMusic(music, 0) == 0)
        return succeed(true);
    {
        std::lock_guard lock(audio().guard);
        audio().streams.detachCurrent();
        if (audio().streams.isAutoFree(handle))
            unstartable = audio().streams.remove(handle);
    }
    if (unstartable)
        mixer().mixFreeMusic(unstartable);
    return fail(BASS_ERROR_UNKNOWN, false);
}

DWORD BASS_ChannelGetLevel(DWORD handle)
{
    std::lock_guard lock(audio().guard);
    if (!audio().streams.contains(handle))
        return fail(BASS_ERROR_HANDLE, failedLevel);
    if (!audio().streams.isPlaying(handle) || audio().outputPaused)
        return fail(BASS_ERROR_NOPLAY, failedLevel);
    return succeed(DWORD(0));
}

int BASS_ErrorGetCode()
{
    return lastError;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    std::lock_guard lock(audio().guard);
    if (!audio().streams.contains(handle))
        return fail(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
    if (!audio().streams.isPlaying(handle))
        return succeed(BASS_ACTIVE_STOPPED);
    return succeed(audio().outputPaused ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_PLAYING);
}

bool BASS_ChannelStop(DWORD handle)
{
    DrivingCall call;
    if (call.refused())
        return fail(BASS_ERROR_NOTAVAIL, false);
    Mix_Music *music = nullptr;
    {
        std::lock_guard lock(audio().guard);
        music = audio().streams.remove(handle);
    }
    if (!music)
        return fail(BASS_ERROR_HANDLE, false);
    // Halts the decoder if it holds the slot, without an end report.
    mixer().mixFreeMusic(music);
    return succeed(true);
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, quint64 param, SYNCPROC *proc, void *user)
{
    Q_UNUSED(param);
    std::lock_guard lock(audio().guard);
    if (!audio().streams.contains(handle))
        return fail(BASS_ERROR_HANDLE, HSYNC(0));
    if (type != BASS_SYNC_END)
        return fail(BASS_ERROR_ILLTYPE, HSYNC(0));
    if (!proc)
        return fail(BASS_ERROR_ILLPARAM, HSYNC(0));
    return succeed(audio().streams.addEndSync(handle, proc, user));
}

} // namespace pindra
