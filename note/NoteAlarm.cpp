#include "note/NoteAlarm.h"

#include "common/audio/AudioWarnings.h"
#include "common/audio/SoundFileOpener.h"
#include "common/gui/Beep.h"
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/settings/HostSettingsFile.h"

#include <QFileInfo>

using namespace pindra;

namespace {

constexpr DWORD supportedVersion = 0x0204;

QString alertFileFromSettings()
{
    return LoadNoteAlertFile(IniFile(GetSharedSettingsFileName()).Read());
}

// Failures that are the file's own, as opposed to the output's or a given-up attempt's.
bool IsFileFailure(int error)
{
    return error == BASS_ERROR_FILEOPEN || error == BASS_ERROR_FILEFORM;
}

} // namespace

NoteAlarm::NoteAlarm() : opener_(std::make_unique<SoundFileOpener>()) {}

NoteAlarm::~NoteAlarm() = default;

void NoteAlarm::CheckAudioVersion(QWidget *parent, DWORD version)
{
    if ((version >> 16) == supportedVersion) {
        audioUnavailable_ = false;
        return;
    }
    MessageBox::warning(parent, AudioWarnings::VersionError);
    audioUnavailable_ = true;
}

void NoteAlarm::BASSInitialize(QWidget *parent)
{
    if (audioUnavailable_ || initializing_)
        return;
    if (BASS_Init(1, 44100, 0, parent, nullptr)) {
        BASS_Start();
        audioReady_ = true;
        return;
    }
    initializing_ = true;
    MessageBox::warning(parent, AudioWarnings::InitError);
    initializing_ = false;
    audioUnavailable_ = true;
    audioReady_ = false;
}

bool NoteAlarm::OpeningSound() const
{
    return opener_->isOpening();
}

bool NoteAlarm::HasFailedBefore(const QString &alertFile) const
{
    return failedFile_ && failedFile_->path == alertFile && FileStampOf(alertFile) == failedFile_->stamp;
}

void NoteAlarm::DoAlert(QWidget *parent, std::function<bool()> stillDue)
{
    const QString alertFile = alertFileFromSettings();
    if (alertFile.isEmpty() || !QFileInfo(alertFile).isFile() || HasFailedBefore(alertFile)) {
        DefaultBeep();
        return;
    }
    if (!audioReady_)
        BASSInitialize(parent);
    if (opener_->isOpening())
        return;                         // the sound is on its way
    BASS_ChannelGetLevel(alarmStream_); // asked only for its error code
    if (BASS_ErrorGetCode() != BASS_ERROR_HANDLE)
        return; // the sound is still playing
    // The last playback has ended and its stream has freed itself: start the sound again.
    alarmStream_ = 0;
    if (!audioReady_) {
        DefaultBeep(); // no stream can be made without the output
        return;
    }
    StartSound(alertFile, std::move(stillDue));
}

void NoteAlarm::StartSound(const QString &alertFile, std::function<bool()> stillDue)
{
    // Stamped before it is read, so that a change made while it is read is tried again.
    std::optional<FailedFile> asOpened;
    if (const std::optional<FileStamp> stamp = FileStampOf(alertFile))
        asOpened = FailedFile{alertFile, *stamp};
    opener_->open(alertFile, [this, asOpened, stillDue = std::move(stillDue)](const OpenedSound &opened) {
        SoundOpened(opened, asOpened, stillDue);
    });
}

void NoteAlarm::SoundOpened(const OpenedSound &opened, const std::optional<FailedFile> &asOpened,
                            const std::function<bool()> &stillDue)
{
    const bool due = !stillDue || stillDue();
    if (!opened.stream) {
        if (IsFileFailure(opened.error))
            failedFile_ = asOpened;
        if (due)
            DefaultBeep();
        return;
    }
    if (!due) {
        // Alarm mode went off while the file was opened: no further playback starts.
        BASS_ChannelStop(opened.stream);
        return;
    }
    alarmStream_ = opened.stream;
    if (!BASS_ChannelPlay(alarmStream_, true))
        DefaultBeep();
}

void NoteAlarm::CloseAudio()
{
    opener_->cancel();
    BASS_Stop();
    BASS_Free();
    audioReady_ = false;
}
