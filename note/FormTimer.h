#pragma once

#include <QTime>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class SpinEdit;

// What the set-timer dialog changes in its note.
struct SetTimerTarget
{
    // Sets the age slider's maximum to seconds (the slider ignores a maximum below 10) and its
    // position to the maximum.
    std::function<void(int seconds)> applyLifetime;
    // Presses the alarm-mode button without running its click handler.
    std::function<void()> pressAlarmButton;
};

// The note's lifetime, in seconds, so that it runs out at hour:minute, the seconds of now
// included: the clock-time difference modulo a day, cut to whole minutes.
int TimerLifetimeSeconds(const QTime &now, int hour, int minute);

// The set-timer dialog: it makes its note run out at a chosen clock time and turns alarm mode
// on. Shown without being modal; closing only hides it.
//
// Components and handlers are public so that tests can drive them the way the user does.
class TFormTimer : public QWidget
{
    Q_OBJECT
public:
    explicit TFormTimer(SetTimerTarget target, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    SpinEdit *SpinEditHour = nullptr;
    QLabel *LabelDots = nullptr;
    SpinEdit *SpinEditMin = nullptr;
    QCheckBox *CheckBoxMidnight = nullptr;
    QPushButton *ButtonOk = nullptr;
    QPushButton *ButtonCancel = nullptr;

public slots:
    void FormShow();
    void SpinEditHourChange();
    void SpinEditMinChange();
    void ButtonOkClick();
    void ButtonCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateComponents();
    void CentreOnScreen();

    SetTimerTarget target;
    bool shownBefore = false;
};
