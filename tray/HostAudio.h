#pragma once

class QWidget;

// The tray host's audio output, which it owns for the settings window's test sound: checked
// against the library's version at start, opened on first use, freed when the host ends.
class HostAudio
{
public:
    // Warns once, in a box over owner, when the audio library is not the version this host knows.
    static void CheckVersion(QWidget *owner);

    bool Initialized() const { return m_initialized; }
    // Opens the output; a failure is told in a box over owner.
    void Initialize(QWidget *owner);
    void Free();

private:
    bool m_initialized = false;
};
