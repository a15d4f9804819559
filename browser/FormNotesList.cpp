#include "browser/FormNotesList.h"

#include "browser/DateFilter.h"
#include "browser/DeleteConfirmation.h"
#include "browser/FormDateRangePicker.h"
#include "browser/LiveNoteStore.h"
#include "browser/NoteScanner.h"
#include "browser/NoteSearch.h"
#include "browser/NotesListModel.h"
#include "browser/NotesTree.h"
#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "common/paths/AboutInfo.h"
#include "common/paths/Paths.h"
#include "common/settings/DayCount.h"
#include "common/settings/NoteParametersFile.h"
#include "common/system/Clock.h"
#include "common/system/ProcessLauncher.h"
#include "common/text/TextFile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

using namespace pindra;

namespace {
constexpr QSize MinimumSize(813, 500);
constexpr int DesignWidth = 813;
constexpr int CreationTop = 64;
constexpr double ScreenHeightShare = 0.8;
} // namespace

TFormNotesList::TFormNotesList(QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pindra"));
    CreateControls();
    CreateMainMenu();
    m_client->installEventFilter(this);
    m_scanner = new NoteScanner([this](std::vector<TNoteItem> rows) { ShowRows(std::move(rows)); }, this);
    m_live = new LiveNoteStore(this);
    connect(m_live, &LiveNoteStore::Changed, this, &TFormNotesList::NotesChanged);
    connect(m_live, &LiveNoteStore::NewestNotesRead, this, &TFormNotesList::NewestNotesRead);
    FormCreate();
}

TFormNotesList::~TFormNotesList() = default;

void TFormNotesList::FormCreate()
{
    setWindowIcon(QApplication::windowIcon());
    setMinimumSize(MinimumSize);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int height = static_cast<int>(std::lround(screenRect.height() * ScreenHeightShare));
    resize(DesignWidth, std::max(height, MinimumSize.height()));
    move(screenRect.left() + (screenRect.width() - DesignWidth) / 2, CreationTop);
    const double now = DateTimeToDays(Clock::currentDateTime());
    m_showNotesDateRangeFrom = now;
    m_showNotesDateRangeTo = now;
}

void TFormNotesList::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Showing an open list again only brings it to the front.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    FormShow();
}

void TFormNotesList::FormShow()
{
    LoadSettings();
    m_live->Open(GetNotesFolder());
    PopulateList();
    CenterInWorkArea();
}

void TFormNotesList::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFormNotesList::FormClose()
{
    m_scanner->Cancel();
    SaveSettings();
    m_rows->Clear();
    m_live->Close();
}

bool TFormNotesList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editSearch && event->type() == QEvent::KeyRelease)
        EditSearchKeyUp();
    else if (watched == m_client && event->type() == QEvent::Resize)
        LayOutControls();
    return QMainWindow::eventFilter(watched, event);
}

void TFormNotesList::PopulateList()
{
    StartScan(std::nullopt);
}

void TFormNotesList::SearchNotes(const QString &searchText)
{
    StartScan(searchText);
}

// Views are picked from the notes in memory once they are read; until the first read is done a
// view waits for it, and a list that is not shown reads the folder for each view.
void TFormNotesList::StartScan(const std::optional<QString> &searchText, bool keepPlace)
{
    m_viewSearch = searchText;
    m_keepPlace = keepPlace;
    const DateFilter filter(m_comboBoxByDate->currentIndex(), Clock::currentDateTime(),
                            m_showNotesDateRangeFrom, m_showNotesDateRangeTo);
    const NoteScanRequest request{GetNotesFolder(), filter, searchText};
    m_viewWaitsForStore = false;
    // A view the user asks for shows every change made before the request.
    if (!keepPlace) {
        m_showingNewestNotes = false;
        m_live->CatchUp();
    }
    if (m_live->IsLoaded() && !m_live->HasPendingChanges()) {
        m_scanner->Select(m_live->Snapshot(), request);
    } else if (m_live->IsLoaded() || m_live->IsLoading()) {
        m_scanner->Cancel();
        m_viewWaitsForStore = true;
    } else {
        m_scanner->Start(request);
    }
}

void TFormNotesList::NotesChanged()
{
    if (!m_shown)
        return;
    // A view that waited for the store is shown once the store has everything; later changes
    // refresh the view in place.
    if (m_viewWaitsForStore) {
        // Rows shown from the newest notes are the top of the same view: the user's place stays.
        if (!m_live->HasPendingChanges())
            StartScan(m_viewSearch, std::exchange(m_showingNewestNotes, false));
        return;
    }
    StartScan(m_viewSearch, true);
}

// The first screen of a view by date, before the rest of the folder is read; a search waits for all.
void TFormNotesList::NewestNotesRead(const std::vector<TNoteItem> &notes)
{
    if (!m_shown || !m_viewWaitsForStore || m_viewSearch)
        return;
    const DateFilter filter(m_comboBoxByDate->currentIndex(), Clock::currentDateTime(),
                            m_showNotesDateRangeFrom, m_showNotesDateRangeTo);
    const std::atomic<bool> cancelled{false};
    m_showingNewestNotes = true;
    ShowRows(SelectNotes(notes, NoteScanRequest{GetNotesFolder(), filter, std::nullopt}, cancelled));
}

void TFormNotesList::ShowRows(std::vector<TNoteItem> rows)
{
    if (std::exchange(m_keepPlace, false)) {
        if (m_rows->HasRows(rows)) {
            // The changed files are not in this view, or changed nothing it shows. The rows still
            // take the store's texts, so that a text read twice is not kept twice.
            m_rows->AdoptEqualRows(std::move(rows));
            return;
        }
        m_tree->ReplaceRowsKeepingPlace(std::move(rows));
    } else {
        m_rows->SetRows(std::move(rows));
    }
    m_tree->LayOutRows();
    emit RowsRebuilt();
}

bool TFormNotesList::IsScanning() const
{
    return m_scanner->IsScanning() || m_viewWaitsForStore;
}

bool TFormNotesList::NoteIsInDateRange(double dateTime) const
{
    return DateFilter(m_comboBoxByDate->currentIndex(), Clock::currentDateTime(), m_showNotesDateRangeFrom,
                      m_showNotesDateRangeTo)
        .Accepts(dateTime);
}

void TFormNotesList::EditSearchKeyUp()
{
    const QString text = m_editSearch->text();
    if (text.size() > NoteTextMatcher::MinimumLength)
        SearchNotes(text);
}

void TFormNotesList::Button2Click()
{
    PopulateList();
}

void TFormNotesList::ComboBoxByDateChange()
{
    if (m_comboBoxByDate->currentIndex() == SpecifyDateRange) {
        const QPointer<TFormNotesList> self(this);
        const bool confirmed = PickDateRange();
        if (!self)
            return;
        if (!confirmed) {
            m_comboBoxByDate->setCurrentIndex(ComboBoxByDatePreviousItemIndex);
            return;
        }
    }
    ComboBoxByDatePreviousItemIndex = m_comboBoxByDate->currentIndex();
    PopulateList();
}

// Shows the range dialog with the list's range; on OK the range takes the calendars' dates.
bool TFormNotesList::PickDateRange()
{
    if (!FormDateRangePicker)
        FormDateRangePicker = new TFormDateRangePicker(this);
    const QPointer<TFormDateRangePicker> dialog(FormDateRangePicker);
    dialog->SetRange(m_showNotesDateRangeFrom, m_showNotesDateRangeTo);
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    if (dialog && confirmed) {
        m_showNotesDateRangeFrom = dialog->RangeFrom();
        m_showNotesDateRangeTo = dialog->RangeTo();
    }
    delete dialog.data();
    FormDateRangePicker = nullptr;
    return confirmed;
}

const TNoteItem *TFormNotesList::FirstSelectedItem() const
{
    return m_rows->ItemAt(m_tree->GetFirstSelected());
}

void TFormNotesList::ButtonDeleteClick()
{
    const TNoteItem *item = FirstSelectedItem();
    if (!item)
        return;
    const QString fileName = item->FileName();
    const QPointer<TFormNotesList> self(this);
    const QMessageBox::StandardButton answer =
        MessageBox::question(this, DeleteConfirmationText(item->Note.Lines(0, DeletePreviewLines + 1)),
                             QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    // The list may have gone while the box was open; the end of the program answers Cancel.
    if (!self || answer != QMessageBox::Yes)
        return;
    // Failures are ignored: the row goes anyway.
    QFile::remove(fileName);
    QFile::remove(NoteParametersFileName(fileName));
    m_live->Forget(fileName);
    // A scan may have rebuilt the rows while the box was open.
    m_rows->RemoveRow(m_rows->RowOf(fileName));
}

void TFormNotesList::ButtonCopyClick()
{
    const TNoteItem *item = FirstSelectedItem();
    if (!item)
        return;
    // The file as it is now, not the row's text from the last scan.
    QString error;
    const std::optional<QString> text = LoadTextFile(item->FileName(), &error);
    if (!text) {
        MessageBox::warning(this, error);
        return;
    }
    QString crlf = *text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(crlf);
}

void TFormNotesList::ButtonEditClick()
{
    const TNoteItem *item = FirstSelectedItem();
    if (!item)
        return;
    // The note program loads the file and writes back to it; the list does not wait.
    StartProgramDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/Pindra"),
                         {item->FileName()});
}

void TFormNotesList::ButtonCloseClick()
{
    close();
}

void TFormNotesList::Settings1Click()
{
    emit SettingsRequested();
}

void TFormNotesList::Exit1Click()
{
    close();
}

void TFormNotesList::PindraHomepage1Click()
{
    OpenUrl(QUrl(AboutInfo::Homepage));
}
