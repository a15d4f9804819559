// The note's four types: their buttons, their look and their lifetimes.
#include "common/gui/ErrorReport.h"
#include "common/paths/Paths.h"
#include "note/CountdownLabel.h"
#include "note/CustomNoteFormat.h"
#include "note/FormNote.h"

#include <QPlainTextEdit>
#include <QToolButton>

using namespace pindra;

QToolButton *TFormNote::TypeButton(NoteType type) const
{
    switch (type) {
    case NoteType::Yellow:
        return ToolButtonYellow;
    case NoteType::Green:
        return ToolButtonGreen;
    case NoteType::Red:
        return ToolButtonRed;
    case NoteType::Custom:
        break;
    }
    return ToolButtonCustom;
}

void TFormNote::ToolButtonYellowClick()
{
    TypeButtonClick(NoteType::Yellow);
}

void TFormNote::ToolButtonGreenClick()
{
    TypeButtonClick(NoteType::Green);
}

void TFormNote::ToolButtonRedClick()
{
    TypeButtonClick(NoteType::Red);
}

void TFormNote::ToolButtonCustomClick()
{
    TypeButtonClick(NoteType::Custom);
}

void TFormNote::TypeButtonClick(NoteType type)
{
    RunReportingErrors(this, [&] {
        RepaintToolButtons();
        // The buttons are independent check buttons: this one's new state decides, and the state
        // keeps at most one type pressed.
        if (state_.TypeButtonToggled(type, TypeButton(type)->isChecked())) {
            if (const StandardNoteType *standard = StandardTypeOf(type))
                ApplyStandardType(*standard);
            else
                ApplyCustomType();
        }
        ShowPressedType();
        SetIcons();
        SaveNoteParams(noteFileName_);
    });
    ScheduleRecord();
}

void TFormNote::ShowPressedType()
{
    for (NoteType type : AllNoteTypes)
        TypeButton(type)->setChecked(state_.pressedType() == type);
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

void TFormNote::ApplyStandardType(const StandardNoteType &type)
{
    const QColor paper = ColorFromColorRef(type.paper);
    SetMemoColor(paper);
    SetMemoFontColor(Qt::black);
    // The size stays: switching from a large Custom font keeps it.
    QFont font = Memo->font();
    font.setBold(false);
    font.setItalic(false);
    font.setFamily(QStringLiteral("Verdana"));
    Memo->setFont(font);
    SetWindowColor(paper);
    QPalette labelPalette = LabelRemaningTime->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    LabelRemaningTime->setPalette(labelPalette);
    RestartClock(type.lifetimeSeconds);
}

void TFormNote::ApplyCustomType()
{
    // Read at every use, so that a change in the settings window reaches the next Custom click.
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
    RestartClock(format.lifetimeSeconds);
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
