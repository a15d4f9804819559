#include "tray/FormSettings.h"

#include "common/gui/Beep.h"
#include "common/gui/ErrorReport.h"
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/settings/ColorRef.h"
#include "common/settings/HostSettingsFile.h"
#include "components/KestrixDialog.h"
#include "tray/AlarmSoundDialog.h"
#include "tray/AutostartEntry.h"
#include "tray/ColorChoice.h"
#include "tray/FontChoice.h"
#include "tray/NoteCounter.h"
#include "tray/SpinEdit.h"
#include "tray/TrayResources.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

using namespace pindra;

namespace {

constexpr QSize ClientSize(409, 324);
constexpr int FontPointSize = 8;
constexpr QSize TestSoundImageSize(15, 15);

const QString HintLineBreakMarker = QStringLiteral(" /n/n ");

// The test sound's stream, kept for the whole process: a sound still playing when the window is
// hidden plays on, and the button stops it when the window is shown again. UI thread only.
HSTREAM TestStream = 0;
// Where the end of the test sound is shown. UI thread only.
QPointer<TFormSettings> TestSoundWindow;

QFont ControlFont(bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"), FontPointSize);
    font.setBold(bold);
    return font;
}

template <typename Control> Control *Place(Control *control, const QString &name, const QRect &place)
{
    control->setObjectName(name);
    control->setFont(ControlFont());
    control->setGeometry(place);
    return control;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place,
                        const QString &hint)
{
    auto *button = Place(new QPushButton(caption, parent), name, place);
    button->setToolTip(hint);
    return button;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, const QPoint &place)
{
    auto *label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    Place(label, name, QRect(place, label->sizeHint()));
    return label;
}

QGroupBox *MakeGroupBox(QWidget *parent, const QString &name, const QString &caption, const QRect &place)
{
    return Place(new QGroupBox(caption, parent), name, place);
}

QCheckBox *MakeCheckBox(QWidget *parent, const QString &name, const QString &caption, const QRect &place,
                        const QString &hint)
{
    auto *checkBox = Place(new QCheckBox(caption, parent), name, place);
    checkBox->setToolTip(hint);
    return checkBox;
}

TSpinEdit *MakeSpinEdit(QWidget *parent, const QString &name, int maxValue, const QRect &place,
                        const QString &hint, const QString &accessibleName)
{
    auto *spinEdit = Place(new TSpinEdit(-1, maxValue, parent), name, place);
    spinEdit->setToolTip(hint);
    spinEdit->setAccessibleName(accessibleName);
    return spinEdit;
}

// A caption wider than its place in the design (the family that stands in for Tahoma may run wider)
// is drawn narrower instead of being cut off.
void FitCaption(QWidget *control)
{
    const int needed = control->sizeHint().width();
    if (needed <= control->width())
        return;
    QFont font = control->font();
    font.setStretch(std::max<int>(QFont::UltraCondensed, QFont::Unstretched * control->width() / needed));
    control->setFont(font);
}

// A right-aligned label keeps its right edge and grows to the left.
void PlaceRightAligned(QLabel *label, int right)
{
    const int width = label->sizeHint().width();
    label->setGeometry(std::max(0, right - width), label->y(), width, label->height());
}

// The system's FileExists: a folder is no file.
bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

// Labels, lines and tool buttons cannot take the focus and so keep their hints as they are.
bool IsWindowedControl(const QWidget *widget)
{
    if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QToolButton *>(widget))
        return false;
    const auto *frame = qobject_cast<const QFrame *>(widget);
    return !(frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine));
}

} // namespace

TFormSettings::TFormSettings(SettingsAudioHost audioHost, QWidget *parent)
    : QWidget(parent), m_audioHost(std::move(audioHost))
{
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("Pindra Settings"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(ControlFont());
    setFixedSize(ClientSize);
    CreateControls();
    FormCreate();
    CenterOnScreen();
    SpinEditH->setFocus();
    TestSoundWindow = this;
}

TFormSettings::~TFormSettings()
{
    // The host ending with the window open: a clicked check box must not outlive what is stored.
    // No box opens while a program ends, so this only tries.
    if (CheckBoxStartup->isChecked() != m_storedAutoRun)
        SetAutostartEntry(m_storedAutoRun);
}

void TFormSettings::CreateControls()
{
    BevelPanelTop =
        Place(new QFrame(this), QStringLiteral("BevelPanelTop"), QRect(0, 0, ClientSize.width(), 1));
    BevelPanelTop->setFrameShape(QFrame::HLine);
    BevelPanelTop->setFrameShadow(QFrame::Sunken);

    GroupBoxSettings = MakeGroupBox(this, QStringLiteral("GroupBoxSettings"), QStringLiteral(" Settings: "),
                                    QRect(0, 3, 409, 285));
    // Only the caption is bold; the controls inside carry their own font.
    GroupBoxSettings->setFont(ControlFont(true));

    GroupBoxCustom = MakeGroupBox(GroupBoxSettings, QStringLiteral("GroupBoxCustom"),
                                  QStringLiteral(" Custom Note Formatting: "), QRect(13, 18, 383, 95));
    ButtonSpecify1 =
        MakeButton(GroupBoxCustom, QStringLiteral("ButtonSpecify1"), QStringLiteral("Paper Color..."),
                   QRect(16, 26, 81, 23), QStringLiteral("Select a color for /n/n custom note..."));
    Button2 = MakeButton(GroupBoxCustom, QStringLiteral("Button2"), QStringLiteral("Font..."),
                         QRect(102, 26, 81, 23), QStringLiteral("Select a font for /n/n custom note..."));
    MemoTest = Place(new QPlainTextEdit(QStringLiteral("Quick brown foxes..."), GroupBoxCustom),
                     QStringLiteral("MemoTest"), QRect(190, 19, 181, 64));
    MemoTest->setToolTip(QStringLiteral("Preview of the custom /n/n note"));
    MemoTest->setAccessibleName(QStringLiteral("Preview of the custom note"));
    MemoTest->setTabChangesFocus(true);
    Label4 =
        MakeLabel(GroupBoxCustom, QStringLiteral("Label4"), QStringLiteral("Time Active:"), QPoint(19, 64));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceRightAligned(Label4, 81); // ends just before the hours box
    SpinEditH = MakeSpinEdit(GroupBoxCustom, QStringLiteral("SpinEditH"), 168, QRect(84, 61, 39, 22),
                             QStringLiteral("Note fade out time: /n/n Hours"), QStringLiteral("Hours"));
    LabelDots = MakeLabel(GroupBoxCustom, QStringLiteral("LabelDots"), QStringLiteral(":"), QPoint(126, 64));
    LabelDots->setFont(ControlFont(true));
    LabelDots->resize(LabelDots->sizeHint());
    SpinEditM = MakeSpinEdit(GroupBoxCustom, QStringLiteral("SpinEditM"), 61, QRect(134, 61, 39, 22),
                             QStringLiteral("Note fade out time: /n/n Minutes"), QStringLiteral("Minutes"));
    connect(ButtonSpecify1, &QPushButton::clicked, this, &TFormSettings::ButtonSpecify1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormSettings::Button2Click);
    connect(SpinEditH, &TSpinEdit::Change, this, &TFormSettings::SpinEditHChange);
    connect(SpinEditM, &TSpinEdit::Change, this, &TFormSettings::SpinEditMChange);

    GroupBox1 = MakeGroupBox(GroupBoxSettings, QStringLiteral("GroupBox1"),
                             QStringLiteral(" Alarm Sound File: "), QRect(13, 119, 383, 78));
    EditAlertFile = Place(new QLineEdit(GroupBox1), QStringLiteral("EditAlertFile"), QRect(16, 20, 329, 21));
    EditAlertFile->setToolTip(QStringLiteral("Sound file to use /n/n for alarm"));
    ToolBarTestSound =
        Place(new QToolBar(GroupBox1), QStringLiteral("ToolBarTestSound"), QRect(349, 20, 22, 21));
    ToolBarTestSound->setIconSize(TestSoundImageSize);
    ToolBarTestSound->setMovable(false);
    ToolButtonTestAlarmSound = Place(new QToolButton(ToolBarTestSound),
                                     QStringLiteral("ToolButtonTestAlarmSound"), QRect(0, 0, 22, 21));
    ToolButtonTestAlarmSound->setToolTip(QStringLiteral("Play"));
    ToolButtonTestAlarmSound->setIconSize(TestSoundImageSize);
    ToolButtonTestAlarmSound->setAutoRaise(true);
    // The tool bar's own buttons are out of the tab chain; the test button is a control of its own.
    ToolButtonTestAlarmSound->setFocusPolicy(Qt::StrongFocus);
    ToolBarTestSound->addWidget(ToolButtonTestAlarmSound);
    Label2 = MakeLabel(GroupBox1, QStringLiteral("Label2"),
                       QStringLiteral("Select a sound file to use for alarm."), QPoint(16, 52));
    ButtonSel =
        MakeButton(GroupBox1, QStringLiteral("ButtonSel"), QStringLiteral("Select..."),
                   QRect(290, 46, 81, 23), QStringLiteral("Select a sound file to use /n/n for alarm"));
    connect(ToolButtonTestAlarmSound, &QToolButton::clicked, this,
            &TFormSettings::ToolButtonTestAlarmSoundClick);
    connect(ButtonSel, &QPushButton::clicked, this, &TFormSettings::ButtonSelClick);

    GroupBox2 = MakeGroupBox(GroupBoxSettings, QStringLiteral("GroupBox2"), QStringLiteral(" Options: "),
                             QRect(13, 203, 383, 66));
    CheckBoxLog = MakeCheckBox(
        GroupBox2, QStringLiteral("CheckBoxLog"),
        QStringLiteral("Save notes (required if you want to use the Notes List feature)"),
        QRect(16, 29, 360, 17), QStringLiteral("Notes will be saved /n/n to file on every keypress."));
    CheckBoxStartup =
        MakeCheckBox(GroupBox2, QStringLiteral("CheckBoxStartup"),
                     QStringLiteral("Start automatically when I log in"), QRect(16, 52, 360, 17),
                     QStringLiteral("Start the Tray Application automatically /n/n when you log in"));
    FitCaption(CheckBoxLog);
    FitCaption(CheckBoxStartup);
    // toggled, not clicked, so a key press on the box counts too; LoadSettings sets the entry itself.
    connect(CheckBoxStartup, &QCheckBox::toggled, this, &TFormSettings::CheckBoxStartupClick);

    ButtonApply = MakeButton(this, QStringLiteral("ButtonApply"), QStringLiteral("Apply"),
                             QRect(149, 296, 81, 23), QStringLiteral("Save these settings"));
    ButtonOk = MakeButton(this, QStringLiteral("ButtonOk"), QStringLiteral("OK"), QRect(235, 296, 81, 23),
                          QStringLiteral("Close and save changes"));
    ButtonCancel = MakeButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("Cancel"),
                              QRect(321, 296, 81, 23), QStringLiteral("Don't save changes and close"));
    connect(ButtonApply, &QPushButton::clicked, this, &TFormSettings::ButtonApplyClick);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormSettings::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormSettings::ButtonCancelClick);

    KestrixDialog1 = new TKestrixDialog(this);
    KestrixDialog1->setObjectName(QStringLiteral("KestrixDialog1"));
    ConfigureAlarmSoundDialog(*KestrixDialog1);

    // Top to bottom, as the user reads the window.
    QWidget *tabOrder[] = {ButtonSpecify1,
                           Button2,
                           MemoTest,
                           SpinEditH,
                           SpinEditM,
                           EditAlertFile,
                           ToolButtonTestAlarmSound,
                           ButtonSel,
                           CheckBoxLog,
                           CheckBoxStartup,
                           ButtonApply,
                           ButtonOk,
                           ButtonCancel};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TFormSettings::FormCreate()
{
    setWindowIcon(SettingsIcon());
    ImageListTestSound[PlayImage] = TestSoundIcon(QStringLiteral("02PLAY"));
    ImageListTestSound[StopImage] = TestSoundIcon(QStringLiteral("03STOP"));
    ShowTestSoundImage(PlayImage);
    LoadSettings();
    ConvertHintLineBreaks(this);
}

void TFormSettings::LoadSettings()
{
    const QString settingsFile = GetSettingsFileName();
    // One look at the file, so the window never shows half of one save and half of another.
    const HostConfiguration stored = HostConfiguration::Load(IniFile(settingsFile).Read());
    CheckBoxLog->setChecked(stored.log);
    {
        // The entry is set below whether or not the box changes: a click may have left it behind.
        const QSignalBlocker quiet(CheckBoxStartup);
        CheckBoxStartup->setChecked(stored.autoRun);
    }
    m_storedAutoRun = stored.autoRun;
    UpdateAutoRun(this, stored.autoRun);

    QPalette palette = MemoTest->palette();
    palette.setColor(QPalette::Base, ColorFromColorRef(stored.custom.color));
    QFont font = MemoTest->font();
    font.setPointSize(stored.custom.fontSize);
    palette.setColor(QPalette::Text, ColorFromColorRef(stored.custom.fontColor));
    font.setFamily(stored.custom.font);
    font.setBold(stored.custom.bold);
    font.setItalic(stored.custom.italic);
    MemoTest->setPalette(palette);
    MemoTest->setFont(font);

    // A counter that cannot be reset is reported; the window still shows what the file holds.
    RunReportingErrors(this, [&settingsFile] { ResetNoteCounter(settingsFile); });

    EditAlertFile->setText(stored.alertFile);
    SpinEditH->setValue(stored.custom.hours);
    SpinEditM->setValue(stored.custom.minutes);
}

bool TFormSettings::SaveSettings()
{
    bool stored = false;
    RunReportingErrors(this, [this, &stored] {
        const QFont font = MemoTest->font();
        HostConfiguration configuration;
        configuration.log = CheckBoxLog->isChecked();
        configuration.autoRun = CheckBoxStartup->isChecked();
        configuration.custom.color = ColorRefFromColor(MemoTest->palette().color(QPalette::Base));
        configuration.custom.fontSize = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
        configuration.custom.fontColor = ColorRefFromColor(MemoTest->palette().color(QPalette::Text));
        configuration.custom.font = font.family();
        configuration.custom.bold = font.bold();
        configuration.custom.italic = font.italic();
        configuration.alertFile = EditAlertFile->text();
        configuration.custom.hours = SpinEditH->Value();
        configuration.custom.minutes = SpinEditM->Value();
        // All eleven keys in one replace of the file: a failure leaves all of the old values.
        IniFile file(GetSettingsFileName());
        configuration.Save(file);
        m_storedAutoRun = configuration.autoRun;
        stored = true;
    });
    return stored;
}

void TFormSettings::ButtonOkClick()
{
    // A failed save keeps the window open with the user's values, so nothing typed is lost.
    if (SaveSettings())
        CloseKeepingState();
}

void TFormSettings::ButtonCancelClick()
{
    LoadSettings();
    CloseKeepingState();
}

void TFormSettings::CloseKeepingState()
{
    const QScopedValueRollback handled(m_closingHandled, true);
    close();
}

void TFormSettings::ButtonApplyClick()
{
    SaveSettings();
}

void TFormSettings::ButtonSpecify1Click()
{
    QPalette palette = MemoTest->palette();
    if (const std::optional<QColor> chosen = ChooseColor(palette.color(QPalette::Base), this)) {
        palette.setColor(QPalette::Base, *chosen);
        MemoTest->setPalette(palette);
    }
}

void TFormSettings::Button2Click()
{
    QPalette palette = MemoTest->palette();
    const FontChoice current{MemoTest->font(), palette.color(QPalette::Text)};
    if (const std::optional<FontChoice> chosen = ChooseFont(current, this)) {
        MemoTest->setFont(chosen->font);
        palette.setColor(QPalette::Text, chosen->color);
        MemoTest->setPalette(palette);
    }
}

void TFormSettings::ButtonSelClick()
{
    if (KestrixDialog1->Execute())
        EditAlertFile->setText(KestrixDialog1->FileName());
}

void TFormSettings::ToolButtonTestAlarmSoundClick()
{
    const QString path = EditAlertFile->text();
    if (!FileExists(path)) {
        ShowTestSoundImage(PlayImage);
        DefaultBeep();
        return;
    }
    if (!m_audioHost.AudioInitialized())
        m_audioHost.BASSInitialize();
    // A sound still being opened counts as playing: the click stops it before it starts.
    if (m_testSoundOpener->isOpening() || BASS_ChannelIsActive(TestStream) == BASS_ACTIVE_PLAYING) {
        m_testSoundOpener->cancel();
        BASS_ChannelStop(TestStream);
        ShowTestSoundImage(PlayImage);
        return;
    }
    ShowTestSoundImage(StopImage);
    BASS_ChannelGetLevel(TestStream);
    if (BASS_ErrorGetCode() != BASS_ERROR_HANDLE)
        return; // live but not playing: left as it is
    TestStream = 0;
    // Off the UI thread: a large or broken file can take the decoder seconds.
    m_testSoundOpener->open(path, [this](const OpenedSound &opened) { TestSoundOpened(opened); });
}

void TFormSettings::TestSoundOpened(const OpenedSound &opened)
{
    TestStream = opened.stream;
    BASS_ChannelSetSync(TestStream, BASS_SYNC_END, 0, TestSoundEndSync, nullptr);
    if (!BASS_ChannelPlay(TestStream, true)) {
        DefaultBeep();
        ShowTestSoundImage(PlayImage);
    }
}

void TFormSettings::TestSoundEnded(DWORD channel)
{
    // A stream that ended after the button had started another one says nothing about the new one.
    if (channel == TestStream)
        ShowTestSoundImage(PlayImage);
}

void TFormSettings::SpinEditHChange()
{
    if (SpinEditH->Value() < 0)
        SpinEditH->setValue(23);
}

void TFormSettings::SpinEditMChange()
{
    if (SpinEditM->Value() < 0)
        SpinEditM->setValue(59);
    if (SpinEditM->Value() >= 60)
        SpinEditM->setValue(0);
}

void TFormSettings::CheckBoxStartupClick()
{
    UpdateAutoRun(this, CheckBoxStartup->isChecked());
}

void TFormSettings::FormShow()
{
    // Showing again keeps what the controls hold; only Cancel reloads.
}

void TFormSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFormSettings::closeEvent(QCloseEvent *event)
{
    // The close box and a close by the desktop count as Cancel.
    if (!m_closingHandled)
        LoadSettings();
    QWidget::closeEvent(event);
}

void TFormSettings::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ButtonCancelClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormSettings::ShowTestSoundImage(TestSoundImage image)
{
    m_testSoundImage = image;
    ToolButtonTestAlarmSound->setIcon(ImageListTestSound[image]);
    ToolButtonTestAlarmSound->setAccessibleName(image == PlayImage ? QStringLiteral("Play")
                                                                   : QStringLiteral("Stop"));
}

void TFormSettings::CenterOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ConvertHintLineBreaks(QWidget *control)
{
    const QList<QWidget *> children = control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!IsWindowedControl(child))
            continue;
        if (!child->toolTip().isEmpty())
            child->setToolTip(child->toolTip().replace(HintLineBreakMarker, QStringLiteral("\n")));
        ConvertHintLineBreaks(child);
    }
}

QString SetAutostartEntry(bool autoRun)
{
    return autoRun ? WriteAutostartEntry(QCoreApplication::applicationFilePath()) : RemoveAutostartEntry();
}

void UpdateAutoRun(QWidget *parent, bool autoRun)
{
    const QString error = SetAutostartEntry(autoRun);
    if (!error.isEmpty())
        MessageBox::warning(parent, error);
}

void TestSoundEndSync(HSYNC, DWORD channel, DWORD, void *)
{
    // The audio thread only posts; the button changes on the UI thread, if the window is still there.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [channel] {
            if (TestSoundWindow)
                TestSoundWindow->TestSoundEnded(channel);
        },
        Qt::QueuedConnection);
}
