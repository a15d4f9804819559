// The note window's geometry and default type, kept in Pindra.ini between notes.
#include "common/paths/Paths.h"
#include "note/FormNote.h"
#include "note/NoteCountWatch.h"
#include "note/NoteProcess.h"
#include "note/NoteSettingsFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <limits>

using namespace pindra;

namespace {

// Each open note moves the next one down by this much, so they do not cover each other exactly.
constexpr int staggerPixels = 48;

QSize PrimaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// A stored size larger than the whole desktop comes from a damaged or hand-edited file; such a window
// could not be shown (and would need a huge backing store), so the desktop's size is the limit.
QSize BoundedWindowSize(QSize stored, QSize minimum)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize().expandedTo(minimum) : QSize(4096, 4096);
    return stored.expandedTo(minimum).boundedTo(desktop);
}

} // namespace

void TFormNote::LoadSettings()
{
    const QSize screen = PrimaryScreenSize();
    // Integer division truncates toward zero, also for a screen smaller than the window.
    const NoteGeometrySettings defaults{.left = (screen.width() - width()) / 2,
                                        .top = (screen.height() - height()) / 2,
                                        .width = width(),
                                        .height = height(),
                                        .noteType = std::nullopt};
    const NoteGeometrySettings stored =
        NoteGeometrySettings::Load(IniFile(GetSettingsFileName()).Read(), defaults);
    move(stored.left, stored.top);
    resize(BoundedWindowSize(QSize(stored.width, stored.height), minimumSize()));

    // The stored type's button is pressed and its click handler run. For a number that names no
    // type Yellow stays pressed (as designed) and nothing is applied: the design range and colours
    // stay, and the note shows at the first tick.
    if (const std::optional<NoteType> type = NoteTypeFromNumber(stored.noteType.value_or(0))) {
        TypeButton(*type)->setChecked(true);
        TypeButtonClick(*type);
    }

    // A running host counts this note when it gets to its message. Waiting a moment for that (at most
    // 300 ms, and only when a host was found) places a note started while the host is idle below the
    // others instead of on top of the previous one; a busy host still leaves the note unmoved. The
    // wait runs on a timer: the window is placed, and then shown, when it is over.
    noteCountWatch_->start(noteCountBeforeIncrement_, process_.host.HostFound());
}

void TFormNote::PlaceForNoteCount(int noteCount)
{
    MoveDownForNoteCount(noteCount);
    placed_ = true;
    if (showWhenPlaced_ && !exitRequested_)
        show();
}

void TFormNote::ShowWhenPlaced()
{
    showWhenPlaced_ = true;
    if (placed_ && !exitRequested_)
        show();
}

void TFormNote::MoveDownForNoteCount(int noteCount)
{
    const quint32 count = quint32(noteCount);
    // A note that comes back goes to its own place.
    if (count <= 1 || process_.restored)
        return;
    // Wide arithmetic: a damaged counter must not wrap the window back onto the screen's top.
    const qint64 shiftedTop = qint64(y()) + qint64(count - 1) * staggerPixels;
    move(x(), int(std::min<qint64>(shiftedTop, std::numeric_limits<int>::max())));
}

void TFormNote::ApplyRestoredPlace(const pindra::RestoreRecord &record)
{
    // Shown through FormShow, which brings a place that lies off every screen back.
    move(record.left, record.top);
    resize(BoundedWindowSize(QSize(record.width, record.height), minimumSize()));
}

void TFormNote::SaveSettings()
{
    // One set, so that notes ending together never leave one's place with another's size.
    NoteGeometrySettings settings{
        .left = x(), .top = y(), .width = width(), .height = height(), .noteType = std::nullopt};
    // With no type pressed the stored default stays as it was.
    if (const std::optional<NoteType> type = state_.pressedType())
        settings.noteType = int(*type);
    IniFile file(GetSettingsFileName());
    settings.Save(file);
}
