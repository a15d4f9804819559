#include "tray/FormSplash.h"

#include "common/gui/ErrorReport.h"
#include "common/gui/HintHidePause.h"
#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "common/messages/HostProtocol.h"
#include "common/messages/MessageHook.h"
#include "common/messages/MessageRegistry.h"
#include "common/messages/MessageWindow.h"
#include "common/paths/AboutInfo.h"
#include "common/paths/Paths.h"
#include "common/system/ProcessLauncher.h"
#include "components/VersionUpdate.h"
#include "tray/FormSettings.h"
#include "tray/HostWindows.h"
#include "tray/LinkLabel.h"
#include "tray/NoteCounter.h"
#include "tray/NoteRestore.h"
#include "tray/TrayActivation.h"
#include "tray/TrayAvailability.h"
#include "tray/TrayResources.h"
#include "tray/TrayStrings.h"
#include "tray/UpdateAddresses.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <utility>

using namespace pindra;

namespace {

constexpr int SplashWidth = 400;
constexpr int SplashHeight = 150;
constexpr int SplashTimerInterval = 1000;
constexpr int SplashPause = 2000;
// Long enough for a panel that starts with the session to offer its notification area.
constexpr int TrayCheckDelay = 10000;
// Hints of the host's windows stay up this long.
constexpr int HintHidePauseMs = 30000;
// How often the box about a missing notification area looks whether one has turned up.
constexpr int TrayWatchInterval = 1000;
constexpr int FadeStep = 4;
constexpr int FadeEnd = 6;
constexpr int TrayTipLength = 63;
constexpr int AboutFontPixelSize = 11;

const QColor LinkColor = QColor(0, 0, 128);  // navy
const QColor HoverColor = QColor(255, 0, 0); // red

void SetTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The about box's labels keep their right edge and grow to the left when their text needs
// more room than the layout gave it.
void PlaceRightAligned(QLabel *label, const QRect &area)
{
    const int width = std::max(area.width(), label->sizeHint().width());
    label->setGeometry(area.right() + 1 - width, area.top(), width, area.height());
}

QLabel *MakeAboutLabel(QLabel *label, const QString &name, const QString &text)
{
    label->setObjectName(name);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(AboutFontPixelSize);
    label->setFont(font);
    SetTextColor(label, LinkColor);
    label->hide();
    return label;
}

QAction *AddMenuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent), m_windows(std::make_unique<HostWindows>([this] { MenuSettings2Click(); }))
{
    setWindowTitle(HostProtocol::HostWindowCaption);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(SplashWidth, SplashHeight);
    CreateControls();
    CreatePopupMenu();
    m_versionUpdate = new TVersionUpdate(this);
    m_versionUpdate->setObjectName(QStringLiteral("VersionUpdate"));
    m_versionUpdate->setURLVersionFile(UpdateVersionFileAddress());
    m_versionUpdate->setURLDownload(UpdateDownloadAddress());
    FormCreate();
    // Findable only once the hook is in place: a count posted while a box of FormCreate was open
    // would otherwise be delivered to nobody, and the counter would drift from the notes open.
    m_messageWindow = new MessageWindow(HostProtocol::HostWindowClass, HostProtocol::HostWindowCaption, this);
    CenterOnScreen();
    // Both count from here: a box that FormCreate showed, open as long as the user leaves it,
    // must neither end the splash before it is shown nor get a second box stacked on it.
    m_timer->start();
    m_timerTrayCheck->start();
}

TFormSplash::~TFormSplash()
{
    // An update request still running is aborted here; its worker ends before the window goes.
    delete m_versionUpdate;
    m_versionUpdate = nullptr;
    FormDestroy();
    m_windows.reset();
}

void TFormSplash::CreateControls()
{
    m_imageLogo = new QLabel(this);
    m_imageLogo->setObjectName(QStringLiteral("ImageLogo"));
    m_imageLogo->setScaledContents(true);
    m_imageLogo->setGeometry(rect());

    m_labelCopyright =
        MakeAboutLabel(new QLabel(this), QStringLiteral("LabelCopyright"), AboutInfo::Copyright);
    PlaceRightAligned(m_labelCopyright, QRect(238, 9, 150, 13));

    m_labelURL = new LinkLabel(this);
    MakeAboutLabel(m_labelURL, QStringLiteral("LabelURL"), AboutInfo::Homepage);
    PlaceRightAligned(m_labelURL, QRect(276, 22, 112, 13));

    m_labelComments = new LinkLabel(this);
    MakeAboutLabel(m_labelComments, QStringLiteral("LabelComments"), AboutInfo::ContactEmail);
    m_labelComments->setWordWrap(true);
    PlaceRightAligned(m_labelComments, QRect(298, 35, 90, 13));

    for (LinkLabel *link : {m_labelURL, m_labelComments}) {
        connect(link, &LinkLabel::mouseEntered, this, [this, link] { LabelURLMouseEnter(link); });
        connect(link, &LinkLabel::mouseLeft, this, [this, link] { LabelURLMouseLeave(link); });
    }
    connect(m_labelURL, &LinkLabel::clicked, this, &TFormSplash::LabelURLClick);
    connect(m_labelComments, &LinkLabel::clicked, this, &TFormSplash::LabelCommentsClick);

    m_buttonClose = new QPushButton(QStringLiteral("Close"), this);
    m_buttonClose->setObjectName(QStringLiteral("ButtonClose"));
    m_buttonClose->setGeometry(318, 120, 72, 21);
    m_buttonClose->setDefault(true);
    m_buttonClose->hide();
    connect(m_buttonClose, &QPushButton::clicked, this, &TFormSplash::ButtonCloseClick);
    // Tab goes from the default button to the links, in the order they read.
    setTabOrder(m_buttonClose, m_labelURL);
    setTabOrder(m_labelURL, m_labelComments);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(SplashTimerInterval);
    connect(m_timer, &QTimer::timeout, this, &TFormSplash::TimerTimer);

    // The splash stays up for this pause after the first tick; the icon and the notes' messages
    // are served meanwhile.
    m_timerSplashPause = new QTimer(this);
    m_timerSplashPause->setObjectName(QStringLiteral("TimerSplashPause"));
    m_timerSplashPause->setInterval(SplashPause);
    m_timerSplashPause->setSingleShot(true);
    connect(m_timerSplashPause, &QTimer::timeout, this, &TFormSplash::TimerSplashPauseTimer);

    m_timerTrayCheck = new QTimer(this);
    m_timerTrayCheck->setObjectName(QStringLiteral("TimerTrayCheck"));
    m_timerTrayCheck->setInterval(TrayCheckDelay);
    m_timerTrayCheck->setSingleShot(true);
    connect(m_timerTrayCheck, &QTimer::timeout, this, &TFormSplash::TimerTrayCheckTimer);

    m_timerTrayWatch = new QTimer(this);
    m_timerTrayWatch->setObjectName(QStringLiteral("TimerTrayWatch"));
    m_timerTrayWatch->setInterval(TrayWatchInterval);
    connect(m_timerTrayWatch, &QTimer::timeout, this, &TFormSplash::TimerTrayWatchTimer);
}

void TFormSplash::CreatePopupMenu()
{
    m_popupMenuTray = new QMenu(this);
    m_popupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
    connect(AddMenuItem(m_popupMenuTray, QStringLiteral("MenuNewNote"), QStringLiteral("New Note...")),
            &QAction::triggered, this, &TFormSplash::MenuNewNoteClick);
    connect(AddMenuItem(m_popupMenuTray, QStringLiteral("NotesList1"), QStringLiteral("Notes List...")),
            &QAction::triggered, this, &TFormSplash::NotesList1Click);
    m_popupMenuTray->addSeparator();
    connect(AddMenuItem(m_popupMenuTray, QStringLiteral("MenuSettings2"), QStringLiteral("Settings...")),
            &QAction::triggered, this, &TFormSplash::MenuSettings2Click);
    m_popupMenuTray->addSeparator();
    connect(AddMenuItem(m_popupMenuTray, QStringLiteral("About1"), QStringLiteral("About...")),
            &QAction::triggered, this, &TFormSplash::About1Click);
    m_popupMenuTray->addSeparator();
    connect(AddMenuItem(m_popupMenuTray, QStringLiteral("MenuExit2"), QStringLiteral("Exit")),
            &QAction::triggered, this, &TFormSplash::MenuExit2Click);
}

void TFormSplash::FormCreate()
{
    SetHintHidePause(HintHidePauseMs);
    setWindowIcon(MainIcon());
    const QString settingsFile = GetSettingsFileName();
    m_settingsFileExisted = QFileInfo::exists(settingsFile);

    // A settings file we cannot write is reported, but start-up goes on: without the icon,
    // the message numbers and the hook the host would be of no use at all.
    RunReportingErrors(this, m_settingsWriteNotice, [&settingsFile] { ResetNoteCounter(settingsFile); });

    Msg_Settings = RegisterMessageName(HostProtocol::SettingsMessage);
    Msg_IncCount = RegisterMessageName(HostProtocol::IncCountMessage);
    Msg_DecCount = RegisterMessageName(HostProtocol::DecCountMessage);
    Msg_NewNote = RegisterMessageName(HostProtocol::NewNoteMessage);
    Msg_NotesList = RegisterMessageName(HostProtocol::NotesListMessage);
    SetApplicationMessageHook(
        [this](PostedMessage &msg, bool &handled) { ApplicationEvents1Message(msg, handled); });

    UpdateLogoPicture();
    SetAlphaBlendValue(255);

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("TrayIcon"));
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TFormSplash::TrayIconActivated);
    AdjustTrayIcon(TrayStrings::TrayTip, AddIcon);

    HostAudio::CheckVersion(this);
}

void TFormSplash::FormDestroy()
{
    SetApplicationMessageHook({});
    AdjustTrayIcon(TrayStrings::TrayTip, DeleteIcon);
    m_audio.Free();
}

TFormSettings *TFormSplash::FormSettings() const
{
    return m_windows->Settings();
}

TFormNotesList *TFormSplash::FormNotesList() const
{
    return m_windows->NotesList();
}

void TFormSplash::UpdateLogoPicture()
{
    const QImage logo = LogoImage();
    if (!logo.isNull())
        m_imageLogo->setPixmap(QPixmap::fromImage(logo));
}

void TFormSplash::AdjustTrayIcon(const QString &sTip, TrayIconAction Action)
{
    if (!m_trayIcon)
        return;
    if (Action == DeleteIcon) {
        m_trayIcon->hide();
        return;
    }
    m_trayIcon->setIcon(MainIcon());
    m_trayIcon->setToolTip(sTip.left(TrayTipLength));
    m_trayIcon->show();
}

void TFormSplash::TrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (TrayCommandFor(reason)) {
    case TrayCommand::NewNote:
        GiveNewNote();
        break;
    case TrayCommand::PopupMenu:
        m_popupMenuTray->popup(QCursor::pos());
        break;
    case TrayCommand::NotesList:
        NotesList1Click();
        break;
    case TrayCommand::None:
        break;
    }
}

void TFormSplash::ApplicationEvents1Message(PostedMessage &Msg, bool &Handled)
{
    if (Msg.msg == 0)
        return;
    if (Msg.msg == Msg_Settings) {
        MenuSettings2Click();
        Handled = true;
        return;
    }
    if (Msg.msg == Msg_NewNote) {
        GiveNewNote(); // what a left click on the icon does
        Handled = true;
        return;
    }
    if (Msg.msg == Msg_NotesList) {
        NotesList1Click();
        Handled = true;
        return;
    }
    if (Msg.msg == Msg_IncCount)
        RunReportingErrors(this, m_settingsWriteNotice, [] { IncrementNoteCounter(GetSettingsFileName()); });
    else if (Msg.msg == Msg_DecCount)
        RunReportingErrors(this, m_settingsWriteNotice, [] { DecrementNoteCounter(GetSettingsFileName()); });
}

void TFormSplash::TimerTimer()
{
    m_timer->stop();
    m_timerSplashPause->start();
}

void TFormSplash::TimerSplashPauseTimer()
{
    // The splash ends; an about box the user opened meanwhile stays until it is closed.
    if (!m_aboutBoxOpen)
        hide();
    SetAboutControlsVisible(true);
    if (!m_settingsFileExisted)
        MenuSettings2Click();
    // The notes open when the last session ended come back; a look at a few small files.
    RestoreSessionNotes(GetSettingsFileName(),
                        QCoreApplication::applicationDirPath() + QStringLiteral("/Pindra"));
    const HostRequest request = std::exchange(m_requestAfterSplash, HostRequest::None);
    if (request == HostRequest::NotesList)
        NotesList1Click();
    else if (request == HostRequest::Settings)
        MenuSettings2Click();
    // No version address, no check. The requests run on worker threads and the answers come
    // back here, so the icon and the notes' messages are served meanwhile.
    if (m_versionUpdate->URLVersionFile().isEmpty())
        return;
    m_versionUpdate->IsNewerVersionAvailable([this](bool newer) {
        if (newer)
            m_versionUpdate->IsNewerVersionAvailableDialog();
    });
}

void TFormSplash::TimerTrayCheckTimer()
{
    // The host runs on either way: Qt shows the icon as soon as a notification area turns up, and
    // the icon must answer at once then, which a modal box would prevent.
    if (IsNotificationAreaAvailable())
        return;
    m_noNotificationAreaBox = MessageBox::notice(this, QMessageBox::Warning, TrayStrings::NoNotificationArea);
    if (m_noNotificationAreaBox)
        m_timerTrayWatch->start();
}

void TFormSplash::TimerTrayWatchTimer()
{
    if (m_noNotificationAreaBox && !IsNotificationAreaAvailable())
        return;
    m_timerTrayWatch->stop();
    if (m_noNotificationAreaBox)
        m_noNotificationAreaBox->close();
}

void TFormSplash::GiveNewNote()
{
    // No handle is kept and nothing waits: the note lives on its own.
    StartProgramDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/Pindra"));
}

void TFormSplash::MenuNewNoteClick()
{
    GiveNewNote();
}

void TFormSplash::NotesList1Click()
{
    m_windows->ShowNotesList();
}

void TFormSplash::MenuSettings2Click()
{
    // The output belongs to this window; the settings window opens it through us.
    m_windows->ShowSettings({[this] { return m_audio.Initialized(); }, [this] { BASSInitialize(); }});
}

void TFormSplash::About1Click()
{
    m_aboutBoxOpen = true;
    SetAboutControlsVisible(true);
    SetAlphaBlendValue(255);
    show();
    // Return closes the box; the links come next on Tab.
    m_buttonClose->setFocus();
}

void TFormSplash::MenuExit2Click()
{
    QCoreApplication::quit();
}

void TFormSplash::ButtonCloseClick()
{
    while (m_alphaBlendValue >= FadeEnd) {
        SetAlphaBlendValue(m_alphaBlendValue - FadeStep);
        repaint();
    }
    hide();
    m_aboutBoxOpen = false;
}

void TFormSplash::LabelURLClick()
{
    OpenUrl(QUrl(AboutInfo::Homepage));
}

void TFormSplash::LabelCommentsClick()
{
    OpenUrl(QUrl(QStringLiteral("mailto:") + AboutInfo::ContactEmail + QStringLiteral("?subject=") +
                 AboutInfo::MailSubject));
}

void TFormSplash::LabelURLMouseEnter(QLabel *Sender)
{
    SetTextColor(Sender, HoverColor);
}

void TFormSplash::LabelURLMouseLeave(QLabel *Sender)
{
    SetTextColor(Sender, LinkColor);
}

void TFormSplash::BASSInitialize()
{
    m_audio.Initialize(this);
}

void TFormSplash::CarryOutStartRequest(HostRequest request)
{
    if (request == HostRequest::NewNote)
        MenuNewNoteClick();
    else
        m_requestAfterSplash = request;
}

void TFormSplash::keyPressEvent(QKeyEvent *event)
{
    // Close is the about box's default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_buttonClose->isVisible()) {
        ButtonCloseClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormSplash::SetAboutControlsVisible(bool visible)
{
    m_labelCopyright->setVisible(visible);
    m_labelURL->setVisible(visible);
    m_labelComments->setVisible(visible);
    m_buttonClose->setVisible(visible);
}

void TFormSplash::SetAlphaBlendValue(int alpha)
{
    m_alphaBlendValue = alpha;
    setWindowOpacity(alpha / 255.0);
}

void TFormSplash::CenterOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
