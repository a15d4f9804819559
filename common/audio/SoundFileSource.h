#pragma once

#include "common/audio/SdlMixerLibrary.h"

#include <QString>
#include <atomic>
#include <functional>

namespace pindra {

// A sound file as the mixer reads it: our own descriptor on a regular file (a FIFO or a device
// named as a sound would block or never end), read in slices, each of which first asks `givenUp`.
// Once that answers true the reads fail, so that a decoder that takes the whole of a huge file
// into memory stops soon after the stream is no longer wanted. `givenUp` is asked for as long as
// the source lives, on whichever thread reads; once the stream is made it must answer false.
namespace SoundFileSource {

// nullptr when the file is missing, unreadable or not a regular file. The mixer owns what it is
// given: closing it (with the stream, after the decoder has read what it needs, or after a failed
// load) frees it all.
SDL_RWops *open(const QString &path, std::function<bool()> givenUp);

} // namespace SoundFileSource

// The mixer's guess of a file's format from its name's extension, the one it makes when it is
// given a file name; MUS_NONE leaves the choice to the file's first bytes.
Mix_MusicType MusicTypeOfFileName(const QString &path);

} // namespace pindra
