#pragma once

#include <QMainWindow>
#include <optional>
#include <vector>

class LiveNoteStore;
class NoteScanner;
class NotesListModel;
class TNotesTree;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct TNoteItem;

// The notes list window: the notes saved on disk, newest first, under a date filter and, on
// demand, a search text; from here a note is deleted, copied or opened again. The tray host
// creates it on demand; it frees itself when closed, so the next use makes a fresh one.
class TFormNotesList : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormNotesList(QWidget *parent = nullptr);
    ~TFormNotesList() override;

    void PopulateList();
    void SearchNotes(const QString &searchText);
    bool NoteIsInDateRange(double dateTime) const;
    void LoadSettings();
    void SaveSettings();

    void EditSearchKeyUp();
    void Button2Click();
    void ComboBoxByDateChange();
    void ButtonDeleteClick();
    void ButtonCopyClick();
    void ButtonEditClick();
    void ButtonCloseClick();
    void Settings1Click();
    void Exit1Click();
    void PindraHomepage1Click();

    // Whether a scan is still on its way to the rows.
    bool IsScanning() const;
    TNotesTree *VirtualStringTree1() const { return m_tree; }
    NotesListModel *Rows() const { return m_rows; }
    QComboBox *ComboBoxByDate() const { return m_comboBoxByDate; }
    QLineEdit *EditSearch() const { return m_editSearch; }
    double ShowNotesDateRangeFrom() const { return m_showNotesDateRangeFrom; }
    double ShowNotesDateRangeTo() const { return m_showNotesDateRangeTo; }

signals:
    // "Settings..." asks the tray host for its settings window.
    void SettingsRequested();
    // A scan has replaced the rows.
    void RowsRebuilt();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void CreateMainMenu();
    void LayOutControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    void CenterInWorkArea();
    // keepPlace: the rows are the same view over changed files; the selection, the expanded rows
    // and the scroll position stay.
    void StartScan(const std::optional<QString> &searchText, bool keepPlace = false);
    void ShowRows(std::vector<TNoteItem> rows);
    void NotesChanged();
    void NewestNotesRead(const std::vector<TNoteItem> &notes);
    const TNoteItem *FirstSelectedItem() const;
    bool PickDateRange();

    QWidget *m_client = nullptr;
    QGroupBox *m_groupBoxMain = nullptr;
    QPushButton *m_buttonDelete = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_buttonEdit = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_editSearch = nullptr;
    QPushButton *m_button2 = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_comboBoxByDate = nullptr;
    TNotesTree *m_tree = nullptr;
    QPushButton *m_buttonClose = nullptr;
    NotesListModel *m_rows = nullptr;
    NoteScanner *m_scanner = nullptr;
    LiveNoteStore *m_live = nullptr;
    // The view on show: its search text, whether it waits for the store's first read, and whether
    // its next rows keep the user's place.
    std::optional<QString> m_viewSearch;
    bool m_viewWaitsForStore = false;
    bool m_showingNewestNotes = false;
    bool m_keepPlace = false;

    double m_showNotesDateRangeFrom = 0.0;
    double m_showNotesDateRangeTo = 0.0;
    int ComboBoxByDatePreviousItemIndex = 0;
    bool m_shown = false;
};
