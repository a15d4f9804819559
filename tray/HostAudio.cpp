/*
 * Opens, starts and frees the audio output, keeping in m_initialized whether it is open; any
 * problem only raises a warning box.
 */
#include "tray/HostAudio.h"

#include "common/audio/Audio.h"
#include "common/audio/AudioWarnings.h"
#include "common/gui/MessageBox.h"

using namespace pindra;

void HostAudio::CheckVersion(QWidget *owner)
{
    // Only the high 16 bits are compared, so a difference in the low half raises no warning.
    if ((BASS_GetVersion() >> 16) != 0x0204)
        MessageBox::warning(owner, AudioWarnings::VersionError);
}

void HostAudio::Initialize(QWidget *owner)
{
    if (BASS_Init(1, 44100, 0, owner, nullptr)) {
        BASS_Start();
        m_initialized = true;
        return;
    }
    MessageBox::warning(owner, AudioWarnings::InitError);
}

void HostAudio::Free()
{
    BASS_Stop();
    BASS_Free();
    m_initialized = false;
}
