#include "note/NoteAlarm.h"

#include "common/audio/AudioWarnings.h"
#include "common/settings/IniFile.h"
#include "common/paths/Paths.h"
#include "common/gui/Beep.h"
#include "common/gui/MessageBox.h"

#include <QFileInfo>

using namespace pindra;

bool AudioReady = false;
bool AudioUnavailable = false;
HSTREAM AlarmStream = 0;

namespace {

constexpr DWORD supportedVersion = 0x0204;

// Set while the warning of a failed start is open: the alarm keeps ticking inside the box's
// event loop, and a second attempt would only stack a second box on top of it.
bool initializing = false;

QString alertFileFromSettings()
{
    const IniFile settings(GetSharedSettingsFileName());
    return settings.ReadString(QStringLiteral("Configuration"), QStringLiteral("AlertFile"), QString());
}

} // namespace

void CheckAudioVersion(QWidget *parent, DWORD version)
{
    if ((version >> 16) == supportedVersion) {
        AudioUnavailable = false;
        return;
    }
    MessageBox::warning(parent, AudioWarnings::VersionError);
    AudioUnavailable = true;
}

void BASSInitialize(QWidget *parent)
{
    if (AudioUnavailable || initializing)
        return;
    if (BASS_Init(1, 44100, 0, parent, nullptr)) {
        BASS_Start();
        AudioReady = true;
        return;
    }
    initializing = true;
    MessageBox::warning(parent, AudioWarnings::InitError);
    initializing = false;
    AudioUnavailable = true;
    AudioReady = false;
}

void DoAlert(QWidget *parent)
{
    const QString alertFile = alertFileFromSettings();
    if (alertFile.isEmpty() || !QFileInfo(alertFile).isFile()) {
        DefaultBeep();
        return;
    }
    if (!AudioReady)
        BASSInitialize(parent);
    BASS_ChannelGetLevel(AlarmStream); // asked only for its error code
    if (BASS_ErrorGetCode() != BASS_ERROR_HANDLE)
        return; // the sound is still playing
    // The last playback has ended and its stream has freed itself: start the sound again.
    AlarmStream = 0;
    AlarmStream = BASS_StreamCreateFile(false, alertFile.utf16(), 0, 0, BASS_UNICODE | BASS_STREAM_AUTOFREE);
    if (!BASS_ChannelPlay(AlarmStream, true))
        DefaultBeep();
}

void CloseAudio()
{
    BASS_Stop();
    BASS_Free();
    AudioReady = false;
}
