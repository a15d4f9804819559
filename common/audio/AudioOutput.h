#pragma once

#include <QtGlobal>

namespace pindra {

// The default sound output and the mixer on it, for the audio module.
namespace AudioOutput {

using MusicFinishedHook = void (*)();

// Loads the mixer library if need be, then opens SDL's audio and the mixer at the given rate;
// false when either is unavailable. The hook hears every end of the mixer's music, on the audio
// thread or inside a halt.
bool open(quint32 frequency, MusicFinishedHook hook);
// Halts and closes everything open() opened; music objects must be freed before.
void close();

} // namespace AudioOutput

} // namespace pindra
