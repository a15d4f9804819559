#include "note/NoteAlarm.h"

#include "common/audio/AudioWarnings.h"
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

} // namespace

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

void NoteAlarm::DoAlert(QWidget *parent)
{
    const QString alertFile = alertFileFromSettings();
    if (alertFile.isEmpty() || !QFileInfo(alertFile).isFile()) {
        DefaultBeep();
        return;
    }
    if (!audioReady_)
        BASSInitialize(parent);
    BASS_ChannelGetLevel(alarmStream_); // asked only for its error code
    if (BASS_ErrorGetCode() != BASS_ERROR_HANDLE)
        return; // the sound is still playing
    // The last playback has ended and its stream has freed itself: start the sound again.
    alarmStream_ = 0;
    alarmStream_ = BASS_StreamCreateFile(false, alertFile.utf16(), 0, 0, BASS_UNICODE | BASS_STREAM_AUTOFREE);
    if (!BASS_ChannelPlay(alarmStream_, true))
        DefaultBeep();
}

void NoteAlarm::CloseAudio()
{
    BASS_Stop();
    BASS_Free();
    audioReady_ = false;
}
