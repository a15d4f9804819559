// The note's restore record: what brings it back after the session ends, and bringing it back.
#include "common/settings/ColorRef.h"
#include "common/system/Clock.h"
#include "note/FormNote.h"
#include "note/NoteProcess.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>

using namespace pindra;

namespace {
qint64 WallClockSeconds()
{
    return Clock::currentMSecsSinceEpoch() / 1000;
}
} // namespace

void TFormNote::ScheduleRecord()
{
    // Nothing is written while the window is being built, nor once the note ends; never per tick.
    if (recording_ && !exitRequested_ && process_.record.IsKept())
        RecordTimer->start();
}

void TFormNote::RecordTimerTimer()
{
    RecordTimer->stop();
    process_.record.Write(CurrentRecord());
}

void TFormNote::EndRecord()
{
    if (endsForGood_) {
        process_.record.Remove();
        return;
    }
    // The session ends (or the window goes otherwise): the record stays, with a change still pending.
    if (RecordTimer->isActive())
        RecordTimerTimer();
}

RestoreRecord TFormNote::CurrentRecord() const
{
    const QFont font = Memo->font();
    const QPalette memoPalette = Memo->palette();
    RestoreRecord record;
    record.noteType = state_.pressedType() ? int(*state_.pressedType()) : 0;
    record.paper = ColorRefFromColor(memoPalette.color(QPalette::Base));
    record.fontColor = ColorRefFromColor(memoPalette.color(QPalette::Text));
    record.fontName = font.family();
    record.fontPointSize = std::clamp(font.pointSize(), 1, 500);
    record.bold = font.bold();
    record.italic = font.italic();
    record.clockMaximum = state_.maximum();
    record.remainingSeconds = std::max<qint64>(state_.remainingSeconds(), 0);
    record.alarmMode = state_.alarmMode();
    record.left = x();
    record.top = y();
    record.width = width();
    record.height = height();
    record.textFile = noteFileName_;
    return record;
}

void TFormNote::ApplyRestoreRecord(const RestoreRecord &record)
{
    state_.RestorePressedType(NoteTypeFromNumber(record.noteType));
    ShowPressedType();
    ApplyRestoredLook(record);
    ApplyRestoredPlace(record);
    // Alarm mode first: a note at its end in alarm mode stays and sounds; any other one ends.
    ToolButtonAlert->setChecked(record.alarmMode);
    const qint64 remaining = RemainingAfterRestore(record, WallClockSeconds());
    SetAgeMaximum(record.clockMaximum);
    SetAgePosition(int(std::min<qint64>(AgeSliderEnd + remaining, std::numeric_limits<int>::max())));
    // A text file that is gone leaves an empty note under a new name, with its time.
    if (!record.textFile.isEmpty() && QFileInfo(record.textFile).isFile())
        noteFileArgument_ = record.textFile;
}

void TFormNote::ApplyRestoredLook(const RestoreRecord &record)
{
    const QColor paper = ColorFromColorRef(record.paper);
    SetMemoColor(paper);
    SetWindowColor(paper);
    SetMemoFontColor(ColorFromColorRef(record.fontColor));
    QFont font = Memo->font();
    if (!record.fontName.isEmpty())
        font.setFamily(record.fontName);
    font.setPointSize(record.fontPointSize);
    font.setBold(record.bold);
    font.setItalic(record.italic);
    Memo->setFont(font);
    SetIcons();
}

void TFormNote::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    ScheduleRecord();
}
