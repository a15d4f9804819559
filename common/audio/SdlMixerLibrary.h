#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace pindra {

// SDL2_mixer, and SDL2 with it, loaded when the first sound is about to play instead of linked:
// the mixer pulls in dozens of decoder and sound-server libraries that every note would
// otherwise load at start, although most notes never sound an alarm.
namespace SdlMixerLibrary {

// The functions the audio module calls, with the library's own signatures.
struct Functions
{
    decltype(&SDL_SetHint) sdlSetHint = nullptr;
    decltype(&SDL_InitSubSystem) sdlInitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) sdlQuitSubSystem = nullptr;
    decltype(&SDL_AllocRW) sdlAllocRW = nullptr;
    decltype(&SDL_FreeRW) sdlFreeRW = nullptr;
    decltype(&Mix_OpenAudio) mixOpenAudio = nullptr;
    decltype(&Mix_CloseAudio) mixCloseAudio = nullptr;
    decltype(&Mix_Quit) mixQuit = nullptr;
    decltype(&Mix_HookMusicFinished) mixHookMusicFinished = nullptr;
    decltype(&Mix_LoadMUSType_RW) mixLoadMusTypeRw = nullptr;
    decltype(&Mix_FreeMusic) mixFreeMusic = nullptr;
    decltype(&Mix_PlayMusic) mixPlayMusic = nullptr;
    decltype(&Mix_HaltMusic) mixHaltMusic = nullptr;
    decltype(&Mix_PauseMusic) mixPauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) mixResumeMusic = nullptr;
    // Frees the calling thread's SDL state; missing from libraries older than SDL 2.0.16.
    decltype(&SDL_TLSCleanup) sdlTlsCleanup = nullptr;
};

// Loads the library on the first call, from any thread, and keeps it for the rest of the run.
// nullptr when the library or one of its functions is missing; later calls answer the same
// without trying again.
const Functions *load();

// The functions of a library load() has already loaded: only for code that holds something
// the library made, such as an open output or a decoder.
const Functions &loaded();

// Lets a test name a missing library to see the module without sound. Only before the first
// load(); the name must outlive the program.
void setFileNameForTesting(const char *fileName);

} // namespace SdlMixerLibrary

} // namespace pindra
