#include "common/AudioOutput.h"

#include <QCoreApplication>
#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// Small enough that an ended sound is noticed soon, large enough not to stutter.
constexpr int mixerChunkFrames = 1024;

void prepareSdlHints()
{
    // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads, and the programs
    // could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Sound servers show this name in their volume controls.
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, QCoreApplication::applicationName().toUtf8().constData());
}

} // namespace

namespace AudioOutput {

bool open(quint32 frequency, MusicFinishedHook hook)
{
    prepareSdlHints();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(int(frequency), MIX_DEFAULT_FORMAT, 2, mixerChunkFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_HookMusicFinished(hook);
    return true;
}

void close()
{
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    Mix_CloseAudio();
    // Unloads the decoder libraries the mixer loaded on demand.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace AudioOutput
