#pragma once

#include "common/audio/Audio.h"
#include "common/audio/SoundFileOpener.h"

#include <QIcon>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TKestrixDialog;
class TSpinEdit;

// What the settings window needs of the audio output that the tray host's main window owns.
struct SettingsAudioHost
{
    std::function<bool()> AudioInitialized;
    // Opens the output; tells the user when it cannot.
    std::function<void()> BASSInitialize;
};

// The tray host's settings window: the Custom note's paper, font and active time, the alarm sound
// and the options, stored in the settings file's [Configuration] section by OK or Apply. Created on
// first use; afterwards only hidden and shown, and a later show does not reload the values. Every way
// out other than OK and Apply (Cancel, Esc, the close box, the host ending) puts the stored state
// back, the autostart entry included, which a click on its check box changes at once.
class TFormSettings : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSettings(SettingsAudioHost audioHost, QWidget *parent = nullptr);
    ~TFormSettings() override;

    // The images of the test sound button.
    enum TestSoundImage { PlayImage = 0, StopImage = 1 };
    int TestSoundImageIndex() const { return m_testSoundImage; }

    void ButtonOkClick();
    void ButtonCancelClick();
    void ButtonApplyClick();
    void ButtonSpecify1Click();
    void Button2Click();
    void ButtonSelClick();
    void ToolButtonTestAlarmSoundClick();
    void SpinEditHChange();
    void SpinEditMChange();
    void CheckBoxStartupClick();
    void FormShow();

    // Called on the UI thread when the test stream has played to its end.
    void TestSoundEnded(pindra::DWORD channel);
    // The test sound's file is being made a stream, off the UI thread.
    bool TestSoundOpening() const { return m_testSoundOpener->isOpening(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void FormCreate();
    void LoadSettings();
    // False when the values could not be stored; the user has been told.
    bool SaveSettings();
    void CloseKeepingState();
    void ShowTestSoundImage(TestSoundImage image);
    void TestSoundOpened(const pindra::OpenedSound &opened);
    void CenterOnScreen();

    SettingsAudioHost m_audioHost;

    QFrame *BevelPanelTop = nullptr;
    QGroupBox *GroupBoxSettings = nullptr;
    QGroupBox *GroupBoxCustom = nullptr;
    QPushButton *ButtonSpecify1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPlainTextEdit *MemoTest = nullptr;
    QLabel *Label4 = nullptr;
    TSpinEdit *SpinEditH = nullptr;
    QLabel *LabelDots = nullptr;
    TSpinEdit *SpinEditM = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *EditAlertFile = nullptr;
    QToolBar *ToolBarTestSound = nullptr;
    QToolButton *ToolButtonTestAlarmSound = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *ButtonSel = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CheckBoxLog = nullptr;
    QCheckBox *CheckBoxStartup = nullptr;
    QPushButton *ButtonApply = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;
    TKestrixDialog *KestrixDialog1 = nullptr;

    QIcon ImageListTestSound[2];
    int m_testSoundImage = PlayImage;
    // The AutoRun value last loaded or stored: what the autostart entry is put back to.
    bool m_storedAutoRun = false;
    // Set while OK or Cancel closes the window, which has already stored or reloaded.
    bool m_closingHandled = false;
    pindra::SoundFileOpener *m_testSoundOpener = new pindra::SoundFileOpener(this);
};

// Turns the hint markers " /n/n " of the controls below control into line breaks. Labels, lines
// and tool buttons are skipped with everything inside them.
void ConvertHintLineBreaks(QWidget *control);

// Writes or removes the autostart entry; returns the error to show, or an empty string.
QString SetAutostartEntry(bool autoRun);
// The same, with a failure shown in a box.
void UpdateAutoRun(QWidget *parent, bool autoRun);

// The end-of-playback procedure given to the audio library for the test sound; it runs on the
// library's thread and hands the button's change to the UI thread.
void TestSoundEndSync(pindra::HSYNC handle, pindra::DWORD channel, pindra::DWORD data, void *user);
