#pragma once

#include "common/gui/FailureNotice.h"
#include "common/messages/PostedMessage.h"
#include "common/settings/RestoreRecordFile.h"
#include "note/EdgeAnchors.h"
#include "note/NoteFileClaim.h"
#include "note/NoteIcons.h"
#include "note/NoteState.h"

#include <QWidget>

class AgeSlider;
class NoteCountWatch;
class TextSaveTimer;
struct NoteProcess;
namespace pindra {
class MessageWindow;
}
class QAction;
class QKeyEvent;
class CountdownLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;

// The note window: one per process. It counts the note's lifetime down on its age slider, fades as
// the note ages, and keeps the note's text in its files at every change (TextSaveTimer.h). Its rules live in
// NoteState, which the handlers drive; the window shows what the state holds.
//
// The handlers are public so that tests can drive them the way the user and the timers do; the
// components are the window's own, each named (objectName) as the handlers name it.
class TFormNote : public QWidget
{
    Q_OBJECT
public:
    // process: what the program keeps for its whole run; it outlives the window.
    // noteFileArgument: the text file to reopen, or empty for a new note.
    explicit TFormNote(NoteProcess &process, const QString &noteFileArgument = {}, QWidget *parent = nullptr);
    ~TFormNote() override; // runs FormDestroy

    const NoteState &State() const { return state_; }
    // The tool buttons' normal and hot icons.
    const NoteIconLists &IconLists() const { return iconLists_; }
    // Full path of the note's text file.
    const QString &NoteFileName() const { return noteFileName_; }
    // MenuExitClick has run: the program ends after the current event.
    bool IsEnding() const { return exitRequested_; }

    // Shows the window once it is placed: at once, or when the tray host has counted this note.
    void ShowWhenPlaced();
    // The window is where the notes counted before it leave room for it.
    bool IsPlaced() const { return placed_; }

    static QString mSec2Time(quint32 mSec);

public slots:
    void Timer1sTimer();
    void Timer10msTimer();
    void TrackBarAlphaChange();
    void ToolButtonYellowClick();
    void ToolButtonGreenClick();
    void ToolButtonRedClick();
    void ToolButtonCustomClick();
    void ToolButtonAlertClick();
    void ButtonCloseClick();
    void MenuExitClick();
    // Saves the text when it differs from the file's: at a key's release, and for every other change
    // once the event that made it is done.
    void MemoKeyUp();
    // Returns whether the key was taken (Ctrl+A selects all); every other key is the text box's.
    bool MemoKeyDown(const QKeyEvent &key);
    void FormShow();
    // The desktop's screens changed: a note that is now on none of them comes back, as when shown.
    void ScreensChanged();
    void SettoTime1Click();
    void PopupMenuPopup();
    void o1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();
    // Messages posted to the note's window; only the new-note message is handled.
    void NoteMessageReceived(const pindra::PostedMessage &message);
    // Writes the note's restore record once a change has settled (RecordTimer's end).
    void RecordTimerTimer();

signals:
    // MenuExitClick asks the program to end; the program quits its event loop on this.
    void exitRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CountdownLabel *LabelRemaningTime = nullptr;
    AgeSlider *TrackBarAlpha = nullptr;
    QWidget *ToolBarAlarm = nullptr;
    QToolButton *ToolButtonAlert = nullptr;
    QWidget *ToolBarTypes = nullptr;
    QToolButton *ToolButtonYellow = nullptr;
    QToolButton *ToolButtonGreen = nullptr;
    QToolButton *ToolButtonRed = nullptr;
    QToolButton *ToolButtonCustom = nullptr;
    QWidget *ToolBarClose = nullptr;
    QToolButton *ToolButtonClose = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QTimer *Timer1s = nullptr;
    QTimer *Timer10ms = nullptr;
    // Coalesces the changes a restore record follows (type, alarm, clock, place, size) into one write.
    QTimer *RecordTimer = nullptr;
    // Makes this window findable by class "TFormNote" and caption "FormNote".
    pindra::MessageWindow *NoteMessageWindow = nullptr;

    // The context menu of the whole window, the text box included.
    QMenu *PopupMenu = nullptr;
    QAction *SettoTime1 = nullptr;
    QAction *N4 = nullptr;
    QAction *o1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *N3 = nullptr;
    QAction *SelectAll1 = nullptr;
    QAction *N1 = nullptr;
    QAction *MenuExit = nullptr;

    void FormCreate();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void SaveNoteParams(const QString &textFileName);
    void MemoChanged();
    // Whatever ends the note saves a change that is not on disk yet.
    void SaveTextBeforeEnd();
    void SetIcons();
    void CheckAudioVersion();
    void CloseAudio();
    void DoAlert();

    void CreateComponents();
    void WatchScreens();
    void CreatePopupMenu();
    QToolButton *AddToolButton(QWidget *toolBar, const char *name, const QString &hint, bool checkable);
    void ApplyButtonIcons();

    // The one place that ties a type to its button.
    QToolButton *TypeButton(NoteType type) const;
    // The click handler of a type button: the click has toggled the button already.
    void TypeButtonClick(NoteType type);
    void ShowPressedType();
    void ApplyStandardType(const StandardNoteType &type);
    void ApplyCustomType();
    void RepaintToolButtons();

    // The clock's setters: a change of the position is the age slider's change event.
    void SetAgeMaximum(int maximum);
    void SetAgePosition(int position);
    void RestartClock(int lifetimeSeconds);
    void AgeChanged();
    void ShowClock();
    void ApplyAlpha();

    QColor MemoColor() const;
    void SetMemoColor(const QColor &color);
    void SetMemoFontColor(const QColor &color);
    void SetWindowColor(const QColor &color);
    void UpdateRemainingTimeLabel();
    // Starts the 50 ms fade timer when it is not running; it stops itself when done.
    void StartFadeTimer();
    void OpenNoteFile(const QString &fileName);
    void ClaimNewNoteFileName();
    void PlaceForNoteCount(int noteCount);
    void MoveDownForNoteCount(int noteCount);
    // The restore record: written after a change, removed when the note ends for good.
    void ScheduleRecord();
    void EndRecord();
    pindra::RestoreRecord CurrentRecord() const;
    void ApplyRestoreRecord(const pindra::RestoreRecord &record);
    void ApplyRestoredLook(const pindra::RestoreRecord &record);
    void ApplyRestoredPlace(const pindra::RestoreRecord &record);

    NoteProcess &process_;
    NoteState state_;
    NoteIconLists iconLists_;
    QString noteFileName_;
    QString noteFileArgument_;
    NoteFileClaim noteFileClaim_;
    EdgeAnchors anchors_{this};
    // A note file or Pindra.ini that cannot be written is reported once per run of failures, and
    // not at all while the note ends.
    pindra::FailureNotice textSaveFailure_;
    pindra::FailureNotice settingsSaveFailure_;
    // The note's text as its text file holds it: as last loaded or saved; empty while there is no file.
    QString textOnDisk_;
    TextSaveTimer *textSaveTimer_ = nullptr;
    // Set at the first change: an end through exit() (the X server gone) still saves the text.
    bool exitActionSet_ = false;
    int noteCountBeforeIncrement_ = 0;
    NoteCountWatch *noteCountWatch_ = nullptr;
    bool placed_ = false;
    bool showWhenPlaced_ = false;
    bool exitRequested_ = false;
    // Trashed, or its time ran out: the note does not come back, so its restore record goes.
    bool endsForGood_ = false;
    bool recording_ = false;
    bool destroyed_ = false;
};
