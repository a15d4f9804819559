#include "common/audio/SdlMixerLibrary.h"

#include <QLoggingCategory>
#include <dlfcn.h>
#include <mutex>

namespace pindra {

namespace {

Q_LOGGING_CATEGORY(lcAudio, "pindra.audio")

// The run-time name every 2.x release of the mixer shares; it names libSDL2 as its own need.
const char *libraryFileName = "libSDL2_mixer-2.0.so.0";

std::once_flag loadOnce;
SdlMixerLibrary::Functions functions;
const SdlMixerLibrary::Functions *available = nullptr;

template <typename Function> bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        qCWarning(lcAudio, "Sound is unavailable: %s lacks %s", libraryFileName, name);
    return function != nullptr;
}

bool resolveAll(void *library, SdlMixerLibrary::Functions &f)
{
    return resolve(library, "SDL_SetHint", f.sdlSetHint) &&
           resolve(library, "SDL_InitSubSystem", f.sdlInitSubSystem) &&
           resolve(library, "SDL_QuitSubSystem", f.sdlQuitSubSystem) &&
           resolve(library, "SDL_AllocRW", f.sdlAllocRW) && resolve(library, "SDL_FreeRW", f.sdlFreeRW) &&
           resolve(library, "Mix_OpenAudio", f.mixOpenAudio) &&
           resolve(library, "Mix_CloseAudio", f.mixCloseAudio) && resolve(library, "Mix_Quit", f.mixQuit) &&
           resolve(library, "Mix_HookMusicFinished", f.mixHookMusicFinished) &&
           resolve(library, "Mix_LoadMUSType_RW", f.mixLoadMusTypeRw) &&
           resolve(library, "Mix_FreeMusic", f.mixFreeMusic) &&
           resolve(library, "Mix_PlayMusic", f.mixPlayMusic) &&
           resolve(library, "Mix_HaltMusic", f.mixHaltMusic) &&
           resolve(library, "Mix_PauseMusic", f.mixPauseMusic) &&
           resolve(library, "Mix_ResumeMusic", f.mixResumeMusic);
}

void resolveOptional(void *library, SdlMixerLibrary::Functions &f)
{
    f.sdlTlsCleanup = reinterpret_cast<decltype(f.sdlTlsCleanup)>(dlsym(library, "SDL_TLSCleanup"));
}

void loadLibrary()
{
    // Local, so that the mixer's symbols never stand in for those of another library.
    void *library = dlopen(libraryFileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(lcAudio, "Sound is unavailable: %s", dlerror());
        return;
    }
    if (!resolveAll(library, functions)) {
        dlclose(library);
        return;
    }
    resolveOptional(library, functions);
    // Never closed: the mixer's audio thread may still be ending a sound while the program exits.
    available = &functions;
}

} // namespace

namespace SdlMixerLibrary {

const Functions *load()
{
    std::call_once(loadOnce, loadLibrary);
    return available;
}

const Functions &loaded()
{
    return *load();
}

void setFileNameForTesting(const char *fileName)
{
    libraryFileName = fileName;
}

} // namespace SdlMixerLibrary

} // namespace pindra
