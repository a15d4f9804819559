// The notes list's bounds, date range and filter in the tray host's settings file, and its
// place on the screen.
#include "browser/DateFilter.h"
#include "browser/FormNotesList.h"
#include "common/gui/ErrorReport.h"
#include "common/paths/Paths.h"
#include "common/settings/DayCount.h"
#include "common/settings/IniFile.h"
#include "common/system/Clock.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

using namespace pindra;

namespace {
const QString Windows = QStringLiteral("Windows");
const QString Options = QStringLiteral("Options");
const QString LeftKey = QStringLiteral("Notes List Left");
const QString TopKey = QStringLiteral("Notes List Top");
const QString WidthKey = QStringLiteral("Notes List Width");
const QString HeightKey = QStringLiteral("Notes List Height");
const QString FromKey = QStringLiteral("Show Notes Date Range From Time");
const QString ToKey = QStringLiteral("Show Notes Date Range To Time");
const QString ViewByKey = QStringLiteral("Notes List View By");

const QScreen *ScreenOf(const QRect &frame)
{
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

void TFormNotesList::LoadSettings()
{
    const IniFile ini(GetSettingsFileName());
    const int left = ini.ReadInteger(Windows, LeftKey, x());
    const int top = ini.ReadInteger(Windows, TopKey, y());
    int width = ini.ReadInteger(Windows, WidthKey, this->width());
    int height = ini.ReadInteger(Windows, HeightKey, this->height());
    // A size from the file never exceeds the work area: a window of a million pixels would only
    // exhaust the memory.
    if (const QScreen *screen = ScreenOf(QRect(left, top, 1, 1))) {
        const QSize area = screen->availableGeometry().size();
        width = std::min(width, std::max(area.width(), minimumWidth()));
        height = std::min(height, std::max(area.height(), minimumHeight()));
    }
    move(left, top);
    resize(width, height);

    const double now = DateTimeToDays(Clock::currentDateTime());
    m_showNotesDateRangeFrom = ini.ReadFloat(Options, FromKey, now);
    m_showNotesDateRangeTo = ini.ReadFloat(Options, ToKey, now);
    const int viewBy = ini.ReadInteger(Options, ViewByKey, ThisWeek);
    m_comboBoxByDate->setCurrentIndex(viewBy >= ThisWeek && viewBy <= ShowAll ? viewBy : -1);
    ComboBoxByDatePreviousItemIndex = m_comboBoxByDate->currentIndex();
}

void TFormNotesList::SaveSettings()
{
    RunReportingErrors(this, [this] {
        IniFile ini(GetSettingsFileName());
        ini.WriteInteger(Windows, LeftKey, x());
        ini.WriteInteger(Windows, TopKey, y());
        ini.WriteInteger(Windows, WidthKey, width());
        ini.WriteInteger(Windows, HeightKey, height());
        ini.WriteFloat(Options, FromKey, m_showNotesDateRangeFrom);
        ini.WriteFloat(Options, ToKey, m_showNotesDateRangeTo);
        ini.WriteInteger(Options, ViewByKey, m_comboBoxByDate->currentIndex());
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
