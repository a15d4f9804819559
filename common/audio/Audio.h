#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>

namespace pindra {

// Sound playback for the alarm and the test sound, with the call set and the error codes of
// the BASS 2.4 audio library, played here by SDL2_mixer.
//
// How it differs from a full audio library, and what callers may rely on:
// - The mixer plays one stream at a time. Starting a stream halts the one that was playing;
//   the halted stream is freed like a stopped one and its handle names no live stream.
// - Error codes are kept per thread: BASS_ErrorGetCode reports the last call of the calling
//   thread, so an end-of-playback procedure on the audio thread never disturbs the UI thread's.
// - Handles come from a counter and are not handed out again soon after a stream is freed.
// - Streams are made from whole files only: no memory streams, offset and length must be 0.
// - Making a stream may take long, since some decoders read and parse a whole file first, but
//   it holds up no other call: other threads play, stop and free meanwhile. BASS_Free does not
//   wait for it either: a creation in flight then fails with BASS_ERROR_INIT, stops reading the
//   file at once (a decoder busy with what it has read runs to its end), and closes the output
//   on its way out. Creations run one at a time.
// - BASS_ChannelStop always frees the stream, whether or not it frees itself at its end.
// - A self-freeing stream that cannot be started is freed at once: it would never reach the
//   end at which it frees itself, and a caller that waits for its handle to die would wait
//   for ever.
// - BASS_ChannelGetLevel measures nothing; it answers 0 for a playing stream. Callers use it
//   for its error code.
// - End procedures (BASS_ChannelSetSync) run on the mixer's audio thread while it holds the
//   audio lock. They may ask BASS_ChannelIsActive, BASS_ChannelGetLevel and BASS_ErrorGetCode,
//   and set further syncs; the calls that drive playback fail there with BASS_ERROR_NOTAVAIL.
//   A stream's end procedures run once per end of playback, never for a stop, a halt by a
//   newer stream or BASS_Free.
// - Every call is safe from any thread, before BASS_Init and after BASS_Free.
// - SDL2_mixer is loaded by the first BASS_Init that opens the output, and no earlier, so a
//   program that never plays a sound never loads it. Without it BASS_Init fails with
//   BASS_ERROR_DRIVER and every other call behaves as before BASS_Init.

using DWORD = quint32;
using HSTREAM = DWORD;
using HSYNC = DWORD;

constexpr DWORD BASS_UNICODE = 0x80000000;
constexpr DWORD BASS_STREAM_AUTOFREE = 0x40000;

constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_FILEOPEN = 2;  // the file is missing, unreadable or not a regular file
constexpr int BASS_ERROR_DRIVER = 3;    // the audio output could not be opened
constexpr int BASS_ERROR_HANDLE = 5;    // the handle names no live stream
constexpr int BASS_ERROR_INIT = 8;      // BASS_Init has not run (or BASS_Free has)
constexpr int BASS_ERROR_START = 9;     // the output is stopped (BASS_Stop without BASS_Start)
constexpr int BASS_ERROR_ALREADY = 14;  // BASS_Init while the output is open
constexpr int BASS_ERROR_ILLPARAM = 20; // memory streams, offsets, lengths, no procedure
constexpr int BASS_ERROR_DEVICE = 23;   // a device other than the default one
constexpr int BASS_ERROR_NOPLAY = 24;   // the stream is live but not playing
constexpr int BASS_ERROR_ILLTYPE = 32;  // a sync type other than BASS_SYNC_END
constexpr int BASS_ERROR_NOTAVAIL = 37; // a driving call from inside an end procedure
constexpr int BASS_ERROR_FILEFORM = 41; // the file is in no format the mixer can decode
constexpr int BASS_ERROR_CANCEL = 51;   // the caller gave the creation up (StreamCreateFileCancellable)
constexpr int BASS_ERROR_UNKNOWN = -1;  // the mixer refused to start playback

constexpr DWORD BASS_SYNC_END = 2;
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, void *user);

// 2.4 in the high 16 bits.
DWORD BASS_GetVersion();

// Opens the default output (device 1 or -1) at freq Hz (44100 when 0). flags, window and guid
// are not used. Fails with BASS_ERROR_ALREADY while the output is open.
bool BASS_Init(int device, DWORD freq, DWORD flags, void *window, void *guid);
// Resumes the output after BASS_Stop; BASS_Init leaves it started.
bool BASS_Start();
// Pauses the output; the playing stream keeps its place and stays live.
bool BASS_Stop();
// Frees every stream and closes the output. Returns false with BASS_ERROR_INIT, and does
// nothing else, when the output is not open.
bool BASS_Free();

// A stream that decodes the file as it plays (WAV, MP3, Ogg Vorbis, Opus, FLAC and the module
// formats the mixer knows). file is a NUL-terminated UTF-16 path with BASS_UNICODE, else
// UTF-8. Answers 0 on failure.
HSTREAM BASS_StreamCreateFile(bool mem, const void *file, quint64 offset, quint64 length, DWORD flags);
// BASS_StreamCreateFile from a path, which gives up, failing with BASS_ERROR_CANCEL, once
// `cancelled` is set: at the decoder's next read of the file, or when a decoder that already read
// what it wanted is done with it. `cancelled` must outlive the call.
HSTREAM StreamCreateFileCancellable(const QString &path, DWORD flags, const std::atomic<bool> &cancelled);

// To be called by a thread of ours that made streams, as it ends: frees what the audio library
// keeps for that thread (its last error message), which only threads of the library's own free.
void AudioThreadEnded();

// Plays the stream; with restart, or when it is not playing, from its start.
bool BASS_ChannelPlay(DWORD handle, bool restart);
// (DWORD)-1 on failure; BASS_ERROR_HANDLE exactly when the handle names no live stream.
DWORD BASS_ChannelGetLevel(DWORD handle);
int BASS_ErrorGetCode();
DWORD BASS_ChannelIsActive(DWORD handle);
// Ends playback and frees the stream.
bool BASS_ChannelStop(DWORD handle);
// Only BASS_SYNC_END is known; param is not used. The procedure stays attached until the
// stream is freed.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, quint64 param, SYNCPROC *proc, void *user);

} // namespace pindra
