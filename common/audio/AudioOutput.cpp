#include "common/audio/AudioOutput.h"

#include "common/audio/SdlMixerLibrary.h"

#include <QCoreApplication>

namespace pindra {

namespace {

// Small enough that an ended sound is noticed soon, large enough not to stutter.
constexpr int mixerChunkFrames = 1024;

void prepareSdlHints(const SdlMixerLibrary::Functions &sdl)
{
    // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads, and the programs
    // could no longer be ended by a signal.
    sdl.sdlSetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Sound servers show this name in their volume controls.
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        sdl.sdlSetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME,
                       QCoreApplication::applicationName().toUtf8().constData());
}

} // namespace

namespace AudioOutput {

bool open(quint32 frequency, MusicFinishedHook hook)
{
    const SdlMixerLibrary::Functions *mixer = SdlMixerLibrary::load();
    if (!mixer)
        return false;
    prepareSdlHints(*mixer);
    if (mixer->sdlInitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (mixer->mixOpenAudio(int(frequency), MIX_DEFAULT_FORMAT, 2, mixerChunkFrames) != 0) {
        mixer->sdlQuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer->mixHookMusicFinished(hook);
    return true;
}

void close()
{
    const SdlMixerLibrary::Functions &mixer = SdlMixerLibrary::loaded();
    mixer.mixHookMusicFinished(nullptr);
    mixer.mixHaltMusic();
    mixer.mixCloseAudio();
    // Unloads the decoder libraries the mixer loaded on demand.
    mixer.mixQuit();
    mixer.sdlQuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace AudioOutput

} // namespace pindra
