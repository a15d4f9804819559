#pragma once

#include "common/audio/Audio.h"
#include "common/system/FileStamp.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace pindra {
class SoundFileOpener;
struct OpenedSound;
} // namespace pindra

// The note's alarm sound and the audio output it plays through. Once the audio library has turned
// out unusable (wrong version, no output), the process makes no further attempt.
class NoteAlarm
{
public:
    NoteAlarm();
    ~NoteAlarm();
    NoteAlarm(const NoteAlarm &) = delete;
    NoteAlarm &operator=(const NoteAlarm &) = delete;

    // Warns, and after the box is closed marks audio unavailable, unless version is 2.4.
    void CheckAudioVersion(QWidget *parent, pindra::DWORD version = pindra::BASS_GetVersion());
    // Opens the audio output unless audio is unavailable; a failure is reported once, and the state
    // changes only after its box is closed.
    void BASSInitialize(QWidget *parent);
    // Sounds the alarm once: the sound file chosen in the shared settings, started again only when
    // its last playback has ended; the default beep when there is no usable file. The file is made
    // a stream on a thread of its own, and the sound starts when that is done, if `stillDue` (by
    // default always) says the alarm is still sounding then. A file that could not be made a stream
    // is not tried again until it changes (its size or change time); the beep stands in until then.
    void DoAlert(QWidget *parent, std::function<bool()> stillDue = {});
    // Stops and releases the audio output, whether or not it was opened; a file being opened is
    // given up without waiting for it.
    void CloseAudio();

    // The audio output has been opened.
    bool AudioReady() const { return audioReady_; }
    bool AudioUnavailable() const { return audioUnavailable_; }
    // The stream of the alarm sound last started (0 before the first).
    pindra::HSTREAM AlarmStream() const { return alarmStream_; }
    // The sound file is being made a stream; the alarm waits for it.
    bool OpeningSound() const;

private:
    // A sound file as it was when it failed.
    struct FailedFile
    {
        QString path;
        pindra::FileStamp stamp;
    };

    bool HasFailedBefore(const QString &alertFile) const;
    void StartSound(const QString &alertFile, std::function<bool()> stillDue);
    void SoundOpened(const pindra::OpenedSound &opened, const std::optional<FailedFile> &asOpened,
                     const std::function<bool()> &stillDue);

    bool audioReady_ = false;
    bool audioUnavailable_ = false;
    pindra::HSTREAM alarmStream_ = 0;
    // Set while the warning of a failed start is open: the alarm keeps ticking inside the box's
    // event loop, and a second attempt would only stack a second box on top of it.
    bool initializing_ = false;
    std::unique_ptr<pindra::SoundFileOpener> opener_;
    std::optional<FailedFile> failedFile_;
};
