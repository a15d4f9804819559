#include "note/FormNote.h"

#include "common/gui/ErrorReport.h"
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/system/Clock.h"
#include "note/AgeSlider.h"
#include "note/AgeTransparency.h"
#include "note/CustomNoteFormat.h"
#include "note/NoteProcess.h"
#include "note/RemainingTime.h"
#include "note/TickCatchUp.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace pindra;

namespace {
constexpr int hintDisplayMilliseconds = 10000;
// Each fade step takes this much alpha away; the fade ends at or below fadeEndAlpha.
constexpr int fadeStep = 4;
constexpr int fadeEndAlpha = 5;
} // namespace

TFormNote::TFormNote(NoteProcess &process, const QString &noteFileArgument, QWidget *parent)
    : QWidget(parent), process_(process), noteFileArgument_(noteFileArgument)
{
    CreateComponents();
    FormCreate();
}

TFormNote::~TFormNote()
{
    FormDestroy();
}

void TFormNote::FormCreate()
{
    for (QWidget *child : findChildren<QWidget *>()) {
        if (!child->toolTip().isEmpty())
            child->setToolTipDuration(hintDisplayMilliseconds);
    }
    // Read before the host can count this note, so LoadSettings can tell when it has.
    if (process_.host.HostFound())
        noteCountBeforeIncrement_ = ReadNoteCount();
    process_.host.PostIncCount();
    process_.host.RegisterNoteMessages();
    ToolBarClose->move(width() - ToolBarClose->width() - 2, ToolBarClose->y());
    anchors_.anchor(ToolBarClose, Qt::TopEdge | Qt::RightEdge);
    LoadSettings();
    ClaimNewNoteFileName();
    SetIcons();
    CheckAudioVersion();
    if (!noteFileArgument_.isEmpty())
        OpenNoteFile(noteFileArgument_);
    UpdateRemainingTimeLabel();
    countedUpToMSecs_ = Clock::elapsedMSecs();
    Timer1s->start();
}

void TFormNote::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    Timer1s->stop();
    Timer10ms->stop();
    process_.host.PostDecCount();
    RunReportingErrors(this, settingsSaveFailure_, [this] { SaveSettings(); });
    CloseAudio();
}

void TFormNote::SetAlphaBlendValue(int alpha)
{
    alphaBlendValue_ = std::clamp(alpha, 0, 255);
    setWindowOpacity(alphaBlendValue_ / 255.0);
}

QString TFormNote::mSec2Time(quint32 mSec)
{
    if (mSec == 0xFFFFFFFF)
        mSec = 0;
    return RemainingTimeText(mSec / 1000);
}

void TFormNote::UpdateRemainingTimeLabel()
{
    const qint64 remainingMs = (qint64(TrackBarAlpha->position()) - AgeSliderEnd) * 1000;
    // Lifetimes beyond 49 days do not fit the 32-bit milliseconds; show their seconds directly rather
    // than a wrapped-around time.
    if (remainingMs >= 0 && remainingMs < 0xFFFFFFFF)
        LabelRemaningTime->setText(mSec2Time(quint32(remainingMs)));
    else
        LabelRemaningTime->setText(RemainingTimeText(quint64(std::max<qint64>(remainingMs / 1000, 0))));
}

int TFormNote::SecondsSinceLastTick()
{
    // The boot clock runs on through a suspend but never steps: setting the wall clock (by hand or
    // by NTP) neither ends notes nor lengthens them.
    const qint64 now = Clock::elapsedMSecs();
    const int seconds = SecondsToCatchUp(countedUpToMSecs_, now);
    // The part of a second left over stays for the next tick, so late ticks add up; a clock that
    // went back, or ticks that came early, start counting from now.
    countedUpToMSecs_ = std::min(countedUpToMSecs_ + qint64(seconds) * 1000, now);
    return seconds;
}

void TFormNote::Timer1sTimer()
{
    // After a suspend or a stalled event loop the note still ends, and sounds, on time.
    const int seconds = SecondsSinceLastTick();
    if (!CloseRequested) {
        if (TrackBarAlpha->position() > 1)
            TrackBarAlpha->setPosition(TrackBarAlpha->position() - seconds);
        TrackBarAlpha->setSelectionStart(TrackBarAlpha->position());
    }
    if (ToolButtonAlert->isChecked() && TrackBarAlpha->position() <= AgeSliderEnd)
        DoAlert();
}

void TFormNote::Timer10msTimer()
{
    if (CloseRequested && !ExitRequested) {
        // The whole fade runs in this one event; each step is painted before the next.
        do {
            SetAlphaBlendValue(std::max(AlphaBlendValue() - fadeStep, 0));
            repaint();
        } while (AlphaBlendValue() > fadeEndAlpha);
        MenuExitClick();
    }
    UpdateRemainingTimeLabel();
    // The label follows the clock by itself (PositionChanged), so until the note is trashed there is
    // nothing to do here; an idle note then wakes once a second instead of twenty times.
    Timer10ms->stop();
}

void TFormNote::PositionChanged()
{
    // The label follows the clock at once; the 50 ms timer is then only needed for the fade.
    UpdateRemainingTimeLabel();
}

void TFormNote::StartFadeTimer()
{
    if (!ExitRequested && !Timer10ms->isActive())
        Timer10ms->start();
}

void TFormNote::TrackBarAlphaChange()
{
    // In alarm mode the note keeps its look and stays at its end until it is trashed.
    if (ToolButtonAlert->isChecked())
        return;
    SetAlphaBlendValue(AlphaForAge(TrackBarAlpha->position(), TrackBarAlpha->maximum()));
    if (TrackBarAlpha->position() <= AgeSliderEnd)
        MenuExitClick();
}

void TFormNote::ButtonCloseClick()
{
    CloseRequested = true;
    StartFadeTimer();
}

void TFormNote::MenuExitClick()
{
    if (ExitRequested)
        return;
    ExitRequested = true;
    // Nothing may hold up the note's end (a logout waits for it): a box that is open closes, and
    // no new one opens, also not for a failed save of the settings on the way out.
    MessageBox::setProgramEnding();
    Timer1s->stop();
    Timer10ms->stop();
    emit exitRequested();
}

void TFormNote::closeEvent(QCloseEvent *event)
{
    // Closed by the desktop (Alt+F4, session end): end at once, without the fade.
    event->accept();
    MenuExitClick();
}

void TFormNote::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    anchors_.apply();
}

void TFormNote::RepaintToolButtons()
{
    // The clicked button shows its new state before the handler's work, which may take a moment.
    // Pending events wait for the event loop: running them here would let a second click, a
    // posted message or a signal to end reach a handler that is only half done (or a window that
    // is still being built, as LoadSettings clicks the default type).
    for (QToolButton *button :
         {ToolButtonYellow, ToolButtonGreen, ToolButtonRed, ToolButtonCustom, ToolButtonClose})
        button->repaint();
}

QColor TFormNote::MemoColor() const
{
    return Memo->palette().color(QPalette::Base);
}

void TFormNote::SetMemoColor(const QColor &color)
{
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Base, color);
    Memo->setPalette(palette);
}

void TFormNote::SetMemoFontColor(const QColor &color)
{
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Text, color);
    Memo->setPalette(palette);
}

void TFormNote::SetWindowColor(const QColor &color)
{
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, color);
    setPalette(windowPalette);
}

void TFormNote::ApplyStandardType(QToolButton *clicked, const StandardNoteType &type)
{
    RunReportingErrors(this, [&] {
        RepaintToolButtons();
        // The click has toggled the button already; a click that released it changes nothing.
        if (clicked->isChecked()) {
            for (QToolButton *button : {ToolButtonYellow, ToolButtonGreen, ToolButtonRed, ToolButtonCustom}) {
                if (button != clicked)
                    button->setChecked(false);
            }
            const QColor paper = ColorFromColorRef(type.paper);
            SetMemoColor(paper);
            SetMemoFontColor(Qt::black);
            QFont font = Memo->font();
            font.setBold(false);
            font.setItalic(false);
            font.setFamily(QStringLiteral("Verdana"));
            Memo->setFont(font);
            SetWindowColor(paper);
            QPalette labelPalette = LabelRemaningTime->palette();
            labelPalette.setColor(QPalette::WindowText, Qt::black);
            LabelRemaningTime->setPalette(labelPalette);
            TrackBarAlpha->setMaximum(type.lifetimeSeconds);
            TrackBarAlpha->setPosition(TrackBarAlpha->maximum());
        }
        SetIcons();
        SaveNoteParams(noteFileName_);
    });
}

void TFormNote::ToolButtonYellowClick()
{
    ApplyStandardType(ToolButtonYellow, YellowNote);
}

void TFormNote::ToolButtonGreenClick()
{
    ApplyStandardType(ToolButtonGreen, GreenNote);
}

void TFormNote::ToolButtonRedClick()
{
    ApplyStandardType(ToolButtonRed, RedNote);
}

void TFormNote::ToolButtonCustomClick()
{
    RunReportingErrors(this, [this] {
        RepaintToolButtons();
        // The Custom look is applied only when switching from another type; a click while no type is
        // pressed only presses the button.
        if (ToolButtonYellow->isChecked() || ToolButtonGreen->isChecked() || ToolButtonRed->isChecked()) {
            ToolButtonYellow->setChecked(false);
            ToolButtonGreen->setChecked(false);
            ToolButtonRed->setChecked(false);
            if (ToolButtonCustom->isChecked())
                ApplyCustomType();
        }
        SetIcons();
        SaveNoteParams(noteFileName_);
    });
}

void TFormNote::ApplyCustomType()
{
    const CustomNoteFormat format = ReadCustomNoteFormat(GetSharedSettingsFileName());
    SetMemoColor(format.paper);
    SetWindowColor(MemoColor());
    QFont font = Memo->font();
    font.setPointSize(format.fontPointSize);
    font.setFamily(format.fontName);
    font.setBold(format.bold);
    font.setItalic(format.italic);
    Memo->setFont(font);
    SetMemoFontColor(format.fontColor);
    TrackBarAlpha->setMaximum(format.lifetimeSeconds);
    TrackBarAlpha->setPosition(TrackBarAlpha->maximum());
}
