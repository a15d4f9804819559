#pragma once

#include "common/gui/FailureNotice.h"
#include "common/messages/PostedMessage.h"
#include "tray/HostAudio.h"
#include "tray/HostRequest.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

class HostWindows;
class LinkLabel;
namespace pindra {
class MessageWindow;
}
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QTimer;
class TFormNotesList;
class TFormSettings;
class TVersionUpdate;

// The tray host's main window: the splash at start, the about box later, the owner of the
// tray icon and its menu, and the window the note processes find and post their messages to.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    // What AdjustTrayIcon does with the icon.
    enum TrayIconAction { AddIcon = 0, DeleteIcon = 2 };

    explicit TFormSplash(QWidget *parent = nullptr);
    ~TFormSplash() override;

    void AdjustTrayIcon(const QString &sTip, TrayIconAction Action);
    void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void ApplicationEvents1Message(pindra::PostedMessage &Msg, bool &Handled);

    // Timer's first tick starts the splash's closing pause; it never ticks again.
    void TimerTimer();
    // The pause is over: the splash goes, a first run opens the settings, the update check runs.
    void TimerSplashPauseTimer();
    // A while after start: without a notification area the host would be invisible, so say so once,
    // in a box that blocks nothing.
    void TimerTrayCheckTimer();
    // While that box is open: closes it once a notification area, and with it the icon, is there.
    void TimerTrayWatchTimer();
    void GiveNewNote();
    void MenuNewNoteClick();
    void NotesList1Click();
    void MenuSettings2Click();
    void About1Click();
    void MenuExit2Click();
    void ButtonCloseClick();
    void LabelURLClick();
    void LabelCommentsClick();
    void LabelURLMouseEnter(QLabel *Sender);
    void LabelURLMouseLeave(QLabel *Sender);
    void BASSInitialize();
    // The request of the command line that made this host: a new note at once, as a click on the
    // icon during the splash makes one; the notes list or the settings window once the splash has
    // gone, so that the splash, always on top, does not cover them.
    void CarryOutStartRequest(HostRequest request);

    QSystemTrayIcon *TrayIcon() const { return m_trayIcon; }
    QMenu *PopupMenuTray() const { return m_popupMenuTray; }
    TFormSettings *FormSettings() const;
    TFormNotesList *FormNotesList() const;
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    bool AudioInitialized() const { return m_audio.Initialized(); }
    // Whether the settings file was there when the window was created: false on a first run.
    bool SettingsFileExisted() const { return m_settingsFileExisted; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void CreatePopupMenu();
    void FormCreate();
    void FormDestroy();
    void UpdateLogoPicture();
    void SetAboutControlsVisible(bool visible);
    void SetAlphaBlendValue(int alpha);
    void CenterOnScreen();

    QLabel *m_imageLogo = nullptr;
    QLabel *m_labelCopyright = nullptr;
    LinkLabel *m_labelURL = nullptr;
    LinkLabel *m_labelComments = nullptr;
    QPushButton *m_buttonClose = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_timerSplashPause = nullptr;
    QTimer *m_timerTrayCheck = nullptr;
    QTimer *m_timerTrayWatch = nullptr;
    QPointer<QMessageBox> m_noNotificationAreaBox;
    QMenu *m_popupMenuTray = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    TVersionUpdate *m_versionUpdate = nullptr;
    pindra::MessageWindow *m_messageWindow = nullptr;

    // The roles beside the splash: the windows it opens and the audio output it owns.
    std::unique_ptr<HostWindows> m_windows;
    HostAudio m_audio;

    pindra::MessageNumber Msg_Settings = 0;
    pindra::MessageNumber Msg_IncCount = 0;
    pindra::MessageNumber Msg_DecCount = 0;
    pindra::MessageNumber Msg_NewNote = 0;
    pindra::MessageNumber Msg_NotesList = 0;
    HostRequest m_requestAfterSplash = HostRequest::None;

    // A settings file that cannot be written fails at every count message; the user hears of
    // it once per run of failures, and never from a second box over the first.
    pindra::FailureNotice m_settingsWriteNotice;
    bool m_settingsFileExisted = false;
    // About1Click showed the window as the about box, and its Close has not been pressed yet.
    bool m_aboutBoxOpen = false;
    int m_alphaBlendValue = 255;
};
