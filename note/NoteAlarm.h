#pragma once

#include "common/audio/Audio.h"

class QWidget;

// The note program's audio state; one note per process, so one of each.
// The audio output has been opened.
extern bool AudioReady;
// The audio library has the wrong version or its output could not be opened; the process makes
// no further attempt.
extern bool AudioUnavailable;
// The stream of the alarm sound last started (0 before the first).
extern pindra::HSTREAM AlarmStream;

// Warns, after the box is closed marks audio unavailable, unless version is 2.4.
void CheckAudioVersion(QWidget *parent, pindra::DWORD version = pindra::BASS_GetVersion());
// Opens the audio output unless audio is unavailable; a failure is reported once, and the state
// changes only after its box is closed.
void BASSInitialize(QWidget *parent);
// Sounds the alarm once: the sound file chosen in the shared settings, started again only when
// its last playback has ended; the default beep when there is no usable file.
void DoAlert(QWidget *parent);
// Stops and releases the audio output, whether or not it was opened.
void CloseAudio();
