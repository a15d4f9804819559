#pragma once

#include "tray/FormSettings.h"

#include <QPointer>
#include <functional>
#include <memory>

class TFormNotesList;

// The windows the tray host opens on request: the settings window, made at first use and then
// only shown again, and the notes list, made anew after each close. Each request brings its
// window to the front.
class HostWindows
{
public:
    // settingsRequested: the notes list's "Settings" menu item, which asks the host as its own
    // menu item does.
    explicit HostWindows(std::function<void()> settingsRequested);
    ~HostWindows();
    HostWindows(const HostWindows &) = delete;
    HostWindows &operator=(const HostWindows &) = delete;

    void ShowSettings(const SettingsAudioHost &audio);
    void ShowNotesList();

    TFormSettings *Settings() const { return m_settings.get(); }
    TFormNotesList *NotesList() const;

private:
    static void BringToFront(QWidget *window);

    std::function<void()> m_settingsRequested;
    std::unique_ptr<TFormSettings> m_settings;
    QPointer<TFormNotesList> m_notesList;
    bool m_settingsBeingMade = false;
};
