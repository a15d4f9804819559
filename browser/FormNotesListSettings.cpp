// The notes list's bounds, date range and filter in the tray host's settings file, and its
// place on the screen.
#include "browser/DateFilter.h"
#include "browser/FormNotesList.h"
#include "common/gui/ErrorReport.h"
#include "common/paths/Paths.h"
#include "common/settings/DayCount.h"
#include "common/settings/HostSettingsFile.h"
#include "common/system/Clock.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

using namespace pindra;

namespace {
const QScreen *ScreenOf(const QRect &frame)
{
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

void TFormNotesList::LoadSettings()
{
    const double now = DateTimeToDays(Clock::currentDateTime());
    const NotesListSettings defaults{.left = x(),
                                     .top = y(),
                                     .width = width(),
                                     .height = height(),
                                     .dateRangeFrom = now,
                                     .dateRangeTo = now,
                                     .viewBy = ThisWeek};
    const NotesListSettings stored = NotesListSettings::Load(IniFile(GetSettingsFileName()).Read(), defaults);
    int width = stored.width;
    int height = stored.height;
    // A size from the file never exceeds the work area: a window of a million pixels would only
    // exhaust the memory.
    if (const QScreen *screen = ScreenOf(QRect(stored.left, stored.top, 1, 1))) {
        const QSize area = screen->availableGeometry().size();
        width = std::min(width, std::max(area.width(), minimumWidth()));
        height = std::min(height, std::max(area.height(), minimumHeight()));
    }
    move(stored.left, stored.top);
    resize(width, height);

    m_showNotesDateRangeFrom = stored.dateRangeFrom;
    m_showNotesDateRangeTo = stored.dateRangeTo;
    const int viewBy = stored.viewBy;
    m_comboBoxByDate->setCurrentIndex(viewBy >= ThisWeek && viewBy <= ShowAll ? viewBy : -1);
    ComboBoxByDatePreviousItemIndex = m_comboBoxByDate->currentIndex();
}

void TFormNotesList::SaveSettings()
{
    RunReportingErrors(this, [this] {
        const NotesListSettings settings{.left = x(),
                                         .top = y(),
                                         .width = width(),
                                         .height = height(),
                                         .dateRangeFrom = m_showNotesDateRangeFrom,
                                         .dateRangeTo = m_showNotesDateRangeTo,
                                         .viewBy = m_comboBoxByDate->currentIndex()};
        IniFile file(GetSettingsFileName());
        settings.Save(file);
    });
}

// The saved left and top only choose the monitor; the window sits in the middle of its work area.
void TFormNotesList::CenterInWorkArea()
{
    const QScreen *screen = ScreenOf(frameGeometry());
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    move(std::max(area.left(), area.left() + (area.width() - size.width()) / 2),
         std::max(area.top(), area.top() + (area.height() - size.height()) / 2));
}
