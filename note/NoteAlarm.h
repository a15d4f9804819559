#pragma once

#include "common/audio/Audio.h"

class QWidget;

// The note's alarm sound and the audio output it plays through. Once the audio library has turned
// out unusable (wrong version, no output), the process makes no further attempt.
class NoteAlarm
{
public:
    // Warns, and after the box is closed marks audio unavailable, unless version is 2.4.
    void CheckAudioVersion(QWidget *parent, pindra::DWORD version = pindra::BASS_GetVersion());
    // Opens the audio output unless audio is unavailable; a failure is reported once, and the state
    // changes only after its box is closed.
    void BASSInitialize(QWidget *parent);
    // Sounds the alarm once: the sound file chosen in the shared settings, started again only when
    // its last playback has ended; the default beep when there is no usable file.
    void DoAlert(QWidget *parent);
    // Stops and releases the audio output, whether or not it was opened.
    void CloseAudio();

    // The audio output has been opened.
    bool AudioReady() const { return audioReady_; }
    bool AudioUnavailable() const { return audioUnavailable_; }
    // The stream of the alarm sound last started (0 before the first).
    pindra::HSTREAM AlarmStream() const { return alarmStream_; }

private:
    bool audioReady_ = false;
    bool audioUnavailable_ = false;
    pindra::HSTREAM alarmStream_ = 0;
    // Set while the warning of a failed start is open: the alarm keeps ticking inside the box's
    // event loop, and a second attempt would only stack a second box on top of it.
    bool initializing_ = false;
};
