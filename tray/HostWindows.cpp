#include "tray/HostWindows.h"

#include "browser/FormNotesList.h"

#include <QScopedValueRollback>

HostWindows::HostWindows(std::function<void()> settingsRequested)
    : m_settingsRequested(std::move(settingsRequested))
{}

HostWindows::~HostWindows()
{
    delete m_notesList;
}

void HostWindows::ShowSettings(const SettingsAudioHost &audio)
{
    if (!m_settings) {
        // A box shown while the window is made (a settings file that cannot be written) runs the
        // event loop; a second request meanwhile must not make a second window.
        if (m_settingsBeingMade)
            return;
        const QScopedValueRollback beingMade(m_settingsBeingMade, true);
        m_settings = std::make_unique<TFormSettings>(audio);
    }
    m_settings->show();
    BringToFront(m_settings.get());
}

void HostWindows::ShowNotesList()
{
    if (!m_notesList) {
        m_notesList = new TFormNotesList();
        QObject::connect(m_notesList, &TFormNotesList::SettingsRequested, m_notesList,
                         [this] { m_settingsRequested(); });
    }
    m_notesList->show();
    BringToFront(m_notesList);
}

TFormNotesList *HostWindows::NotesList() const
{
    return m_notesList.data();
}

void HostWindows::BringToFront(QWidget *window)
{
    window->raise();
    window->activateWindow();
}
