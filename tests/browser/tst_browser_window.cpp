// The notes list window under the offscreen platform: its commands, the links in its rows, the
// date filter with the range dialog, the search box and its stored settings.
#include "browser/DateFilter.h"
#include "browser/FormDateRangePicker.h"
#include "browser/FormNotesList.h"
#include "browser/NotesListModel.h"
#include "browser/NotesTree.h"
#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "common/paths/Paths.h"
#include "common/settings/DayCount.h"
#include "common/system/ProcessLauncher.h"
#include "common/text/SaveSettling.h"
#include "tests/browser/NoteFolderFixture.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace pindra;

namespace {
// Each test writes its notes into this folder, and init removes the whole folder first, so every
// test function and every data row starts with no notes.
QString NotesFolder()
{
    return GetNotesFolder();
}

// init deletes this file before each test, so a stored filter, range or window size from one test
// never reaches the next; the settings and stored-filter tests write it themselves.
QString SettingsFile()
{
    return GetSettingsFileName();
}

// Runs when the range dialog is up: sets its calendars and ends it.
void AnswerRangeDialog(bool confirm, QDate from = {}, QDate to = {}, QDate *shownFrom = nullptr)
{
    // The call that shows the range dialog returns only after the dialog ends, because the tests
    // find FormDateRangePicker gone right after it. So the answer is queued first, and this
    // zero-delay timer runs inside the dialog's own event loop while the dialog is up.
    QTimer::singleShot(0, [=] {
        TFormDateRangePicker *dialog = FormDateRangePicker;
        QVERIFY(dialog && dialog->isVisible());
        // The date is read before any date is set, so the caller learns the start date the dialog
        // opened with, such as a range restored from the settings file.
        if (shownFrom)
            *shownFrom = dialog->MonthCalendarFrom()->selectedDate();
        if (from.isValid())
            dialog->MonthCalendarFrom()->setSelectedDate(from);
        if (to.isValid())
            dialog->MonthCalendarTo()->setSelectedDate(to);
        // Accepting or rejecting ends the dialog's loop, which lets the ComboBoxByDateChange call
        // that opened it return to the test.
        confirm ? dialog->accept() : dialog->reject();
    });
}
} // namespace

// Drives a TFormNotesList, or a bare TNotesTree, through its public calls and simulated mouse and
// key input. It records program starts, opened URLs and message boxes through replaced seams
// instead of letting them reach the system.
class TestBrowserWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithNotesNewestFirst();
    void deleteNote_data();
    void deleteNote();
    void deleteWithoutSelectionAsksNothing();
    void deleteBoxShowsTheBeginningOfAHugeNote_data();
    void deleteBoxShowsTheBeginningOfAHugeNote();
    void copyPutsFileTextOnClipboard();
    void editStartsNoteProgram();
    void linkClickTogglesRowAndKeepsSelection();
    void hoverMarksLinkUntilRowsGo();
    void cardIsPaintedInNoteColour();
    void emptySpaceBelowLastRow();
    void rowsPaintTheirNewTextsAfterChanges_data();
    void rowsPaintTheirNewTextsAfterChanges();
    void rangeDialog_data();
    void rangeDialog();
    void searchOnKeyRelease();
    void openListFollowsTheFolder();
    void storedFilterOutsideEntriesShowsNothing();
    void closeWritesSettingsAndRangeSurvives();
    void menuCommands();
    // Last: the end of the program cannot be taken back.
    void endOfProgramDeletesNothing();

private:
    TFormNotesList *OpenList();
    bool WaitForRows(TFormNotesList *form);
    void SelectOnly(int row);
    QStringList RowNames() const;

    // QPointer turns null when the form deletes itself, as after close or Exit, so cleanup and the
    // QTRY_VERIFY checks can tell whether the window is already gone.
    QPointer<TFormNotesList> m_form;
    // Each entry is one program start: the program path followed by its arguments, as handed to
    // the replaced launcher.
    QList<QStringList> m_starts;
    // URLs the form asked to open; the replaced opener only records them.
    QList<QUrl> m_opened;
};

// Runs once before all tests, so the seams stay replaced for the whole run; the lambdas capture
// this, whose lists init clears before each test.
void TestBrowserWindow::initTestCase()
{
    // In test mode a box is recorded in shownInTestMode instead of being shown, and it returns the
    // answer set with setNextAnswer.
    MessageBox::setTestMode(true);
    ProgramStarterSeam().replace([this](const QString &program, const QStringList &arguments) {
        m_starts.append(QStringList{program} + arguments);
        // Reporting success lets the form carry on as if the note program had started.
        return true;
    });
    // The homepage command lands here instead of starting a browser.
    UrlOpenerSeam().replace([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
}

void TestBrowserWindow::init()
{
    // Runs before every test function and before every data row, so leftover notes, settings,
    // boxes and recorded calls never leak between cases.
    QDir(NotesFolder()).removeRecursively();
    QFile::remove(SettingsFile());
    MessageBox::clearShown();
    m_starts.clear();
    m_opened.clear();
}

void TestBrowserWindow::cleanup()
{
    // Deleting through the QPointer does nothing when the form has already destroyed itself, since
    // the pointer is then null.
    delete m_form.data();
}

// Opens a fresh list and waits until it has read every note. It returns null if no rebuild, no
// exposed window or no finished scan arrives within ten seconds, which the callers turn into a
// QVERIFY failure.
TFormNotesList *TestBrowserWindow::OpenList()
{
    // Notes still settling would change under the open list, which then shows them again.
    WaitForSavesToSettle();
    m_form = new TFormNotesList();
    // The spy exists before show(), so a rebuild emitted while the window is being shown is still
    // counted.
    QSignalSpy rebuilt(m_form.data(), &TFormNotesList::RowsRebuilt);
    m_form->show();
    // The first rows may be the newest notes alone; the list is open once it has read them all.
    if (!rebuilt.wait(10000) || !QTest::qWaitForWindowExposed(m_form.data()) ||
        !QTest::qWaitFor([this] { return !m_form->IsScanning(); }, 10000))
        return nullptr;
    return m_form;
}

// Waits for the next RowsRebuilt only. The spy starts here, so the call must come before the
// rebuild is emitted; a rebuild emitted earlier is not seen.
bool TestBrowserWindow::WaitForRows(TFormNotesList *form)
{
    QSignalSpy rebuilt(form, &TFormNotesList::RowsRebuilt);
    return rebuilt.wait(10000);
}

void TestBrowserWindow::SelectOnly(int row)
{
    // ClearAndSelect with Rows drops any earlier selection and selects the whole row, so exactly
    // one row is selected afterwards.
    TNotesTree *tree = m_form->VirtualStringTree1();
    tree->selectionModel()->select(tree->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Names as the list orders them; completeBaseName drops only the last suffix, so "/x/note 9.txt"
// gives "note 9".
QStringList TestBrowserWindow::RowNames() const
{
    QStringList names;
    for (int row = 0; row < m_form->Rows()->rowCount(); ++row)
        names.append(QFileInfo(m_form->Rows()->Item(row).FileName()).completeBaseName());
    return names;
}

// The "newer" note is written more than two seconds later, so its stored date is surely later and
// it must be row 0. Its colour 0x0000FF must reach that row's Color.
void TestBrowserWindow::opensWithNotesNewestFirst()
{
    const QString folder = NotesFolder();
    WriteNote(folder, QStringLiteral("older"), QStringLiteral("old"));
    QTest::qWait(2100); // the dates have 2-second steps
    WriteNote(folder, QStringLiteral("newer"), QStringLiteral("new"), 0x0000FF);
    QVERIFY(OpenList());
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Pindra"));
    QCOMPARE(m_form->ComboBoxByDate()->currentText(), QStringLiteral("This week"));
    QCOMPARE(RowNames(), (QStringList{"newer", "older"}));
    QCOMPARE(m_form->Rows()->Item(0).Color, quint32(0x0000FF));
    QVERIFY(m_form->minimumWidth() >= 813 && m_form->minimumHeight() >= 500);

    // Showing it again only brings it to the front.
    QSignalSpy rebuilt(m_form.data(), &TFormNotesList::RowsRebuilt);
    // show() on a window that is already open must not rescan; the 100 ms wait gives a queued
    // rebuild time to arrive before the count is checked.
    m_form->show();
    QTest::qWait(100);
    QCOMPARE(rebuilt.count(), 0);
}

// Three cases: confirmed with a colour file beside the note, confirmed without one, and cancelled.
void TestBrowserWindow::deleteNote_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("withParameters");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("yes") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("yes, no parameters file") << int(QMessageBox::Yes) << false << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false;
}

void TestBrowserWindow::deleteNote()
{
    QFETCH(int, answer);
    QFETCH(bool, withParameters);
    QFETCH(bool, deleted);
    const QString folder = NotesFolder();
    // A colour makes WriteNote write the "note.npm" file as well; std::nullopt leaves it out, as
    // the check after the delete shows.
    const QString path = WriteNote(folder, QStringLiteral("note"), QStringLiteral("first\nsecond"),
                                   withParameters ? std::optional<quint32>(255) : std::nullopt);
    QVERIFY(OpenList());
    SelectOnly(0);

    MessageBox::setNextAnswer(static_cast<QMessageBox::StandardButton>(answer));
    m_form->ButtonDeleteClick();
    const QList<MessageBox::Shown> shown = MessageBox::shownInTestMode();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.front().icon, QMessageBox::Question);
    // The box text is the question, an empty line, then the note's lines, each ending in a
    // newline: "first\nsecond" shows as "first\nsecond\n".
    QCOMPARE(shown.front().text,
             QStringLiteral("Are you sure you want to delete this note?\n\nfirst\nsecond\n"));
    QCOMPARE(QFile::exists(path), !deleted);
    // The .npm file goes together with the note; without a colour it never existed, and on Cancel
    // it stays.
    QCOMPARE(QFile::exists(folder + QStringLiteral("note.npm")), withParameters && !deleted);
    QCOMPARE(m_form->Rows()->rowCount(), deleted ? 0 : 1);
}

// With no row selected, delete, copy and edit must each do nothing: no box, no program start and
// no row removed.
void TestBrowserWindow::deleteWithoutSelectionAsksNothing()
{
    WriteNote(NotesFolder(), QStringLiteral("note"), QStringLiteral("text"));
    QVERIFY(OpenList());
    m_form->ButtonDeleteClick();
    m_form->ButtonCopyClick();
    m_form->ButtonEditClick();
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
    QVERIFY(m_starts.isEmpty());
    QCOMPARE(m_form->Rows()->rowCount(), 1);
}

// Each case gives a note and the beginning of it the delete box must show. Traced from the rows,
// the box keeps at most 20 lines, and a line at most 1000 characters, and then adds an ellipsis
// line.
void TestBrowserWindow::deleteBoxShowsTheBeginningOfAHugeNote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the box's text after the question and the empty line

    const QString ellipsis = QStringLiteral("\u2026\n");
    QString manyLines;
    for (int line = 0; line < 100000; ++line)
        manyLines += QStringLiteral("line %1 of a long note\n").arg(line);
    QString firstLines;
    for (int line = 0; line < 20; ++line)
        firstLines += QStringLiteral("line %1 of a long note\n").arg(line);
    QTest::newRow("100,000 lines") << manyLines << firstLines + ellipsis;
    QTest::newRow("one line of a million characters")
        << QString(1000000, QLatin1Char('w')) << QString(1000, QLatin1Char('w')) + "\n" + ellipsis;
    QTest::newRow("a million empty lines")
        << "x" + QString(1000000, QLatin1Char('\n')) << "x\n" + QString(19, QLatin1Char('\n')) + ellipsis;
}

// The box gets the beginning of the note only; the answer deletes the whole note as ever.
void TestBrowserWindow::deleteBoxShowsTheBeginningOfAHugeNote()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QString folder = NotesFolder();
    // The colour 255 makes WriteNote write "huge.npm", which the confirmed delete must remove too.
    const QString path = WriteNote(folder, QStringLiteral("huge"), text, 255);
    QVERIFY(OpenList());
    QCOMPARE(m_form->Rows()->rowCount(), 1);
    SelectOnly(0);

    // Cancel first shows that only the text in the box is cut while the file stays; then Yes on
    // the same row deletes the full note.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    m_form->ButtonDeleteClick();
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
    QCOMPARE(MessageBox::shownInTestMode().front().text,
             QStringLiteral("Are you sure you want to delete this note?\n\n") + shown);
    QVERIFY(QFile::exists(path));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    m_form->ButtonDeleteClick();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(folder + QStringLiteral("huge.npm")));
    QCOMPARE(m_form->Rows()->rowCount(), 0);
}

void TestBrowserWindow::copyPutsFileTextOnClipboard()
{
    const QString path = WriteNote(NotesFolder(), QStringLiteral("note"), QStringLiteral("as scanned"));
    QVERIFY(OpenList());
    SelectOnly(0);
    // Copy takes the file as it is now.
    QVERIFY(SaveTextFile(path, QStringLiteral("changed\nsince\n")));
    m_form->ButtonCopyClick();
    // The clipboard text has CRLF line ends: "changed\nsince\n" becomes "changed\r\nsince\r\n".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("changed\r\nsince\r\n"));

    // Until the save has settled, a reader takes its text from the recovery file beside the note.
    WaitForSavesToSettle();
    // Once the save has settled, removing the note leaves nothing to read, so the copy shows a
    // warning and leaves the clipboard as the earlier copy set it.
    QVERIFY(QFile::remove(path));
    m_form->ButtonCopyClick();
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
    QCOMPARE(MessageBox::shownInTestMode().front().icon, QMessageBox::Warning);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("changed\r\nsince\r\n"));
}

// The note's name holds quotes on purpose: the launcher must get the path as one argument with
// nothing added, next to the program beside the test's executable.
void TestBrowserWindow::editStartsNoteProgram()
{
    const QString path =
        WriteNote(NotesFolder(), QStringLiteral("a note \"quoted\""), QStringLiteral("text"));
    QVERIFY(OpenList());
    SelectOnly(0);
    m_form->ButtonEditClick();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Pindra");
    QCOMPARE(m_starts, (QList<QStringList>{{program, path}}));

    TNotesTree *tree = m_form->VirtualStringTree1();
    const QRect row = tree->visualRect(tree->model()->index(0, 0));
    // The widget test tools send the double click alone, without the first click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(30, 5));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(30, 5));
    QCOMPARE(m_starts.size(), 2);
    QCOMPARE(m_starts.last(), (QStringList{program, path}));
}

// Built by hand instead of with OpenList, so the rows are used as soon as the first rebuild
// arrives.
void TestBrowserWindow::linkClickTogglesRowAndKeepsSelection()
{
    const QString folder = NotesFolder();
    WriteNote(folder, QStringLiteral("five"), QStringLiteral("1\n2\n3\n4\n5"));
    WriteNote(folder, QStringLiteral("one"), QStringLiteral("1"));
    m_form = new TFormNotesList();
    m_form->show();
    QVERIFY(WaitForRows(m_form));
    TNotesTree *tree = m_form->VirtualStringTree1();
    const int fiveRow = m_form->Rows()->RowOf(folder + QStringLiteral("five.txt"));
    // There are just two notes, at rows 0 and 1, so the other row is 1 minus the row of "five".
    const int otherRow = 1 - fiveRow;
    const QModelIndex five = tree->model()->index(fiveRow, 0);
    const NoteRowMetrics &metrics = tree->Metrics();
    // A folded row with five lines is LH*5 + TH + 10 pixels tall; expanding must add exactly one
    // LH.
    QCOMPARE(tree->visualRect(five).height(), metrics.LH() * 5 + metrics.TH() + 10);
    SelectOnly(otherRow);

    // A right click on the link does nothing to the row.
    QRect link = metrics.LinkRect(m_form->Rows()->Item(fiveRow), tree->visualRect(five));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, link.center());
    QVERIFY(!m_form->Rows()->Item(fiveRow).ShowAllNote);
    // The right click may have moved the selection, so the other row is selected alone again
    // before the left-click case.
    SelectOnly(otherRow);

    // Moving the mouse over the link first marks it as hot, as hovering does, before it is
    // clicked.
    QTest::mouseMove(tree->viewport(), link.center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, link.center());
    QVERIFY(m_form->Rows()->Item(fiveRow).ShowAllNote);
    QCOMPARE(tree->visualRect(five).height(), metrics.LH() * 6 + metrics.TH() + 10);
    // The click on the link toggles the row and keeps the other row selected, leaving two selected
    // rows.
    QCOMPARE(tree->selectionModel()->selectedRows().size(), 2);

    link = metrics.LinkRect(m_form->Rows()->Item(fiveRow), tree->visualRect(five));
    // Once the row is expanded, the link sits LH*6 + 7 pixels below the row's top, so its
    // rectangle is computed again before the click that folds the row.
    QCOMPARE(link.top() - tree->visualRect(five).top(), metrics.LH() * 6 + 7);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, link.center());
    QVERIFY(!m_form->Rows()->Item(fiveRow).ShowAllNote);
    QCOMPARE(tree->visualRect(five).height(), metrics.LH() * 5 + metrics.TH() + 10);

    // Outside the link a click selects the row as usual.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(five).topLeft() + QPoint(40, 4));
    QCOMPARE(tree->selectionModel()->selectedRows(), (QModelIndexList{five}));
    QVERIFY(!m_form->Rows()->Item(fiveRow).ShowAllNote);
}

void TestBrowserWindow::hoverMarksLinkUntilRowsGo()
{
    WriteNote(NotesFolder(), QStringLiteral("five"), QStringLiteral("1\n2\n3\n4\n5"));
    QVERIFY(OpenList());
    TNotesTree *tree = m_form->VirtualStringTree1();
    const QModelIndex row = tree->model()->index(0, 0);
    const QRect link = tree->Metrics().LinkRect(m_form->Rows()->Item(0), tree->visualRect(row));
    QTest::mouseMove(tree->viewport(), link.center());
    QCOMPARE(tree->HotLinkNode(), row);
    // One link height lower, the pointer is off the link, and the hot index must be cleared.
    QTest::mouseMove(tree->viewport(), link.center() + QPoint(0, link.height()));
    QVERIFY(!tree->HotLinkNode().isValid());

    // The row goes while the mouse rests on its link: the reference goes with it.
    QTest::mouseMove(tree->viewport(), link.center());
    QVERIFY(tree->HotLinkNode().isValid());
    // Removing the file and listing again drops the only row while the pointer still rests on its
    // link.
    QVERIFY(QFile::remove(m_form->Rows()->Item(0).FileName()));
    m_form->PopulateList();
    QVERIFY(WaitForRows(m_form));
    QCOMPARE(m_form->Rows()->rowCount(), 0);
    QVERIFY(!tree->HotLinkNode().isValid());
    // A click where the link was must find no row to toggle.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, link.center());
}

void TestBrowserWindow::cardIsPaintedInNoteColour()
{
    // 0x0000FF00 is the colour pure green, QColor(Qt::green), is compared with inside the card.
    WriteNote(NotesFolder(), QStringLiteral("green"), QStringLiteral("text"), 0x0000FF00);
    QVERIFY(OpenList());
    TNotesTree *tree = m_form->VirtualStringTree1();
    const QModelIndex row = tree->model()->index(0, 0);
    const QRect cell = tree->visualRect(row);
    // Five pixels in from the row's right edge is inside the card; the row's left edge is on the
    // frame around it, which shows the view's Base colour while unselected.
    const QPoint inCard(cell.right() - 5, cell.center().y());
    const QPoint onFrame(cell.left(), cell.center().y());
    QImage image = tree->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(inCard), QColor(Qt::green));
    QCOMPARE(image.pixelColor(onFrame), tree->palette().color(QPalette::Base));

    // Selected and current, the card keeps its colour; the frame round it shows the selection.
    tree->setCurrentIndex(row);
    image = tree->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(inCard), QColor(Qt::green));
    const QColor frame = image.pixelColor(onFrame);
    // Either of two frame colours is accepted once the row is current and selected; the card
    // inside keeps the note's green.
    QVERIFY(frame == QColor(0x91, 0xC2, 0xEA) || frame == QColor(0xCC, 0xCC, 0xCC));
}

void TestBrowserWindow::emptySpaceBelowLastRow()
{
    // Twelve four-line notes are taller than the view, so the scroll bar has a range and the last
    // row can be scrolled to.
    for (int i = 0; i < 12; ++i)
        WriteNote(NotesFolder(), QStringLiteral("note %1").arg(i), QStringLiteral("1\n2\n3\n4"));
    QVERIFY(OpenList());
    TNotesTree *tree = m_form->VirtualStringTree1();
    QVERIFY(tree->verticalScrollBar()->maximum() > 0);
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    const QRect last = tree->visualRect(tree->model()->index(11, 0));
    // QRect::bottom() is the last pixel row, hence the +1: the viewport height minus the end of
    // the last row is the empty space kept below it.
    QCOMPARE(tree->viewport()->height() - (last.bottom() + 1), TNotesTree::BottomSpace);

    // Expanding a row keeps the space.
    m_form->Rows()->ToggleShowAll(11);
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    QCOMPARE(tree->viewport()->height() - (tree->visualRect(tree->model()->index(11, 0)).bottom() + 1),
             TNotesTree::BottomSpace);
}

namespace {
// Builds model rows straight from texts: row i is "/notes/i.txt" with date 46000.5 - i days, so
// row 0 is newest and each next row one day older.
std::vector<TNoteItem> Rows(const QStringList &texts)
{
    std::vector<TNoteItem> rows;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        TNoteItem item;
        item.SetFileName(QStringLiteral("/notes/%1.txt").arg(i));
        item.DateTime = 46000.5 - double(i);
        item.Note = NoteText::FromText(texts.at(i));
        rows.push_back(std::move(item));
    }
    return rows;
}

// Events are handled first so the view finishes its own layout after a resize, then LayOutRows
// runs before the viewport is grabbed as an image.
QImage Painted(TNotesTree *tree)
{
    QApplication::processEvents(); // the view's own layout after a resize
    tree->LayOutRows();
    return tree->viewport()->grab().toImage();
}
} // namespace

void TestBrowserWindow::rowsPaintTheirNewTextsAfterChanges_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"text", "removed", "expanded", "folded", "narrower"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// Rows keep their laid-out texts between paints; after any change the list must look like a list
// that shows the changed rows from the start.
void TestBrowserWindow::rowsPaintTheirNewTextsAfterChanges()
{
    QFETCH(QString, change);
    // A line repeated eight times is too long for the row, so it is cut to the row's width, and a
    // narrower view cuts it elsewhere.
    const QString longLine = QStringLiteral("a long line that is cut to the row ").repeated(8);
    const QStringList texts = {QStringLiteral("first\n2\n3\n4\n5\n6"), longLine + QStringLiteral("\nsecond"),
                               QStringLiteral("third")};
    NotesListModel model;
    TNotesTree tree;
    tree.SetNotesModel(&model);
    tree.resize(500, 400);
    tree.show();
    model.SetRows(Rows(texts));
    // For "folded" the first row is expanded before the first paint, so the toggle below folds it
    // back.
    if (change == QLatin1String("folded"))
        model.ToggleShowAll(0);
    Painted(&tree);

    if (change == QLatin1String("text"))
        model.SetRows(Rows({texts.at(0), QStringLiteral("changed\n") + longLine, texts.at(2)}));
    else if (change == QLatin1String("removed"))
        model.RemoveRow(0);
    else if (change == QLatin1String("expanded") || change == QLatin1String("folded"))
        model.ToggleShowAll(0);
    else
        tree.resize(300, 400);
    std::vector<TNoteItem> shown;
    // Copies of the items, show-all state included, so the fresh tree sees what the changed model
    // holds.
    for (int row = 0; row < model.rowCount(); ++row)
        shown.push_back(model.Item(row));

    NotesListModel freshModel;
    TNotesTree fresh;
    fresh.SetNotesModel(&freshModel);
    fresh.resize(tree.size());
    fresh.show();
    freshModel.SetRows(std::move(shown));
    QCOMPARE(Painted(&tree), Painted(&fresh));
}

// One note written today: the range from yesterday to today holds it, a range whose start is after
// its end holds nothing, and a cancelled dialog keeps the earlier filter, which shows the note.
void TestBrowserWindow::rangeDialog_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("rows");

    const QDate today = QDate::currentDate();
    QTest::newRow("confirmed around today") << true << today.addDays(-1) << today << 1;
    QTest::newRow("confirmed, from later than to") << true << today << today.addDays(-1) << 0;
    QTest::newRow("cancelled") << false << today.addDays(-5) << today.addDays(-4) << 1;
}

void TestBrowserWindow::rangeDialog()
{
    QFETCH(bool, confirm);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, rows);
    WriteNote(NotesFolder(), QStringLiteral("note"), QStringLiteral("text"));
    QVERIFY(OpenList());
    // Index 7 is set first so a cancel can be seen to restore it; index 6 is the entry that opens
    // the range dialog.
    m_form->ComboBoxByDate()->setCurrentIndex(7);
    m_form->ComboBoxByDateChange();
    QVERIFY(WaitForRows(m_form));
    // Kept to show that a cancelled dialog leaves the stored range start unchanged.
    const double rangeFrom = m_form->ShowNotesDateRangeFrom();

    QSignalSpy rebuilt(m_form.data(), &TFormNotesList::RowsRebuilt);
    m_form->ComboBoxByDate()->setCurrentIndex(6);
    AnswerRangeDialog(confirm, from, to);
    m_form->ComboBoxByDateChange();
    // The dialog is gone once ComboBoxByDateChange returns, whatever the answer.
    QVERIFY(!FormDateRangePicker);
    if (confirm) {
        QVERIFY(rebuilt.wait(10000));
        QCOMPARE(m_form->ComboBoxByDate()->currentIndex(), 6);
        QCOMPARE(DaysToDateTime(m_form->ShowNotesDateRangeFrom()).date(), from);
        QCOMPARE(DaysToDateTime(m_form->ShowNotesDateRangeTo()).date(), to);
    } else {
        // After a cancel nothing may rebuild; the wait lets a queued rebuild show itself, and the
        // box goes back to index 7.
        QTest::qWait(100);
        QCOMPARE(rebuilt.count(), 0);
        QCOMPARE(m_form->ComboBoxByDate()->currentIndex(), 7);
        QCOMPARE(m_form->ShowNotesDateRangeFrom(), rangeFrom);
    }
    QCOMPARE(m_form->Rows()->rowCount(), rows);
}

void TestBrowserWindow::searchOnKeyRelease()
{
    const QString folder = NotesFolder();
    WriteNote(folder, QStringLiteral("match"), QStringLiteral("say\nxABCx"));
    WriteNote(folder, QStringLiteral("other"), QStringLiteral("ab only"));
    QVERIFY(OpenList());
    QCOMPARE(m_form->Rows()->rowCount(), 2);

    QLineEdit *edit = m_form->EditSearch();
    // Two characters start no search: no scan runs and both rows stay.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QVERIFY(!m_form->IsScanning());
    QCOMPARE(m_form->Rows()->rowCount(), 2);

    QSignalSpy rebuilt(m_form.data(), &TFormNotesList::RowsRebuilt);
    QTest::keyClicks(edit, QStringLiteral("c"));
    // The third character starts the search: "abc" matches "xABCx" whatever the case, while "ab
    // only" lacks it.
    QVERIFY(rebuilt.wait(10000));
    QCOMPARE(RowNames(), QStringList{"match"});

    // "X" lists by date alone and leaves the search text where it is.
    m_form->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    QVERIFY(WaitForRows(m_form));
    QCOMPARE(m_form->Rows()->rowCount(), 2);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
}

// While the list is open, what other programs do to the folder shows in it by itself: a new note
// takes its place by date, a changed text or colour shows, a removed file's row goes. The user's
// selection, expanded row and scroll position stay. A search after a change sees the change.
void TestBrowserWindow::openListFollowsTheFolder()
{
    const QString folder = NotesFolder();
    for (int i = 0; i < 12; ++i)
        WriteNote(folder, QStringLiteral("note %1").arg(i), QStringLiteral("1\n2\n3\n4\n5 text %1").arg(i));
    // Saves are left to settle before the list opens, so the list starts from finished files.
    WaitForSavesToSettle();
    QVERIFY(OpenList());
    // ShowAll lists all twelve notes whatever their dates, so the scroll and selection checks
    // below have rows to work on.
    m_form->ComboBoxByDate()->setCurrentIndex(ShowAll);
    m_form->ComboBoxByDateChange();
    QVERIFY(WaitForRows(m_form));
    TNotesTree *tree = m_form->VirtualStringTree1();
    const int kept = m_form->Rows()->RowOf(folder + QStringLiteral("note 5.txt"));
    SelectOnly(kept);
    m_form->Rows()->ToggleShowAll(kept);
    tree->LayOutRows();
    // Half of the scroll range; the later checks compare against the exact value read back.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    const int scroll = tree->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    // True only when the one selected row is still "note 5.txt" and still expanded.
    const auto keptIsSelected = [&] {
        const TNoteItem *item = m_form->Rows()->ItemAt(tree->GetFirstSelected());
        return item && item->FileName() == folder + QStringLiteral("note 5.txt") && item->ShowAllNote &&
               tree->selectionModel()->selectedRows().size() == 1;
    };
    const auto textOf = [&](const QString &name) {
        const int row = m_form->Rows()->RowOf(folder + name);
        // RowOf gives -1 for a file with no row, which this turns into an empty string.
        return row < 0 ? QString() : m_form->Rows()->Item(row).Note.Text();
    };

    // Two seconds later the new note's date is surely the newest, so it must take row 0.
    QTest::qWait(2100); // dates have 2-second steps: the new note is the newest
    WriteNote(folder, QStringLiteral("added"), QStringLiteral("from a sync tool"));
    QTRY_COMPARE_WITH_TIMEOUT(m_form->Rows()->rowCount(), 13, 5000);
    QCOMPARE(m_form->Rows()->Item(0).FileName(), folder + QStringLiteral("added.txt"));
    QVERIFY(keptIsSelected());
    QCOMPARE(tree->verticalScrollBar()->value(), scroll);

    // Rewriting "note 7" with the colour 0x00FF00 must change both its shown text and its row's
    // Color, each within five seconds.
    WriteNote(folder, QStringLiteral("note 7"), QStringLiteral("changed"), 0x00FF00);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("note 7.txt")), QStringLiteral("changed"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_form->Rows()->Item(m_form->Rows()->RowOf(folder + QStringLiteral("note 7.txt"))).Color,
        quint32(0x00FF00), 5000);
    QVERIFY(QFile::remove(folder + QStringLiteral("note 3.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(m_form->Rows()->RowOf(folder + QStringLiteral("note 3.txt")), -1, 5000);
    QVERIFY(keptIsSelected());
    QCOMPARE(tree->verticalScrollBar()->value(), scroll);

    // A search right after a change finds it.
    WriteNote(folder, QStringLiteral("note 9"), QStringLiteral("qzxw"));
    m_form->SearchNotes(QStringLiteral("qzxw"));
    QVERIFY(WaitForRows(m_form));
    QCOMPARE(RowNames(), QStringList{QStringLiteral("note 9")});
}

void TestBrowserWindow::storedFilterOutsideEntriesShowsNothing()
{
    WriteNote(NotesFolder(), QStringLiteral("note"), QStringLiteral("text"));
    // 9 is not an entry of the date box, so the list opens with no entry chosen and shows no rows.
    IniFile(SettingsFile()).WriteInteger(QStringLiteral("Options"), QStringLiteral("Notes List View By"), 9);
    QVERIFY(OpenList());
    QCOMPARE(m_form->ComboBoxByDate()->currentIndex(), -1);
    QCOMPARE(m_form->Rows()->rowCount(), 0);
}

void TestBrowserWindow::closeWritesSettingsAndRangeSurvives()
{
    QVERIFY(OpenList());
    // A range starting on a leap day, confirmed through the dialog, must come back from the
    // settings file.
    const QDate from(2024, 2, 29);
    const QDate to(2024, 3, 31);
    m_form->ComboBoxByDate()->setCurrentIndex(6);
    AnswerRangeDialog(true, from, to);
    m_form->ComboBoxByDateChange();
    QVERIFY(WaitForRows(m_form));
    // The offscreen screen is 800 x 600; a stored size never exceeds the screen.
    m_form->resize(813, 550);
    const QPoint place = m_form->pos();
    // Closing makes the form delete itself, which writes the settings; the QPointer turns null
    // when that is done.
    QVERIFY(m_form->close());
    QTRY_VERIFY(m_form.isNull());

    const IniFile ini(SettingsFile());
    // Each default differs from the expected value, so a key that was never written fails the
    // check.
    QCOMPARE(ini.ReadInteger("Options", "Notes List View By", -9), 6);
    QCOMPARE(ini.ReadInteger("Windows", "Notes List Width", 0), 813);
    QCOMPARE(ini.ReadInteger("Windows", "Notes List Height", 0), 550);
    QCOMPARE(ini.ReadInteger("Windows", "Notes List Left", -1), place.x());
    QCOMPARE(ini.ReadInteger("Windows", "Notes List Top", -1), place.y());
    // The range is stored as a day count in floating point; only the date part is compared.
    QCOMPARE(DaysToDateTime(ini.ReadFloat("Options", "Show Notes Date Range From Time", 0)).date(), from);
    QCOMPARE(DaysToDateTime(ini.ReadFloat("Options", "Show Notes Date Range To Time", 0)).date(), to);

    // A fresh list shows the stored range and filter.
    QVERIFY(OpenList());
    QCOMPARE(m_form->ComboBoxByDate()->currentIndex(), 6);
    QCOMPARE(m_form->size(), QSize(813, 550));
    QDate shown;
    // Cancelling reads the start date the dialog opens with and leaves the stored range as it was.
    AnswerRangeDialog(false, {}, {}, &shown);
    m_form->ComboBoxByDateChange();
    QCOMPARE(shown, from);
}

// Each menu action is found by its object name: Settings1 emits SettingsRequested, PindraHomepage1
// opens an http or https URL through the seam, and Exit1 closes and deletes the window.
void TestBrowserWindow::menuCommands()
{
    QVERIFY(OpenList());
    QSignalSpy settings(m_form.data(), &TFormNotesList::SettingsRequested);
    m_form->findChild<QAction *>(QStringLiteral("Settings1"))->trigger();
    QCOMPARE(settings.count(), 1);
    m_form->findChild<QAction *>(QStringLiteral("PindraHomepage1"))->trigger();
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(m_opened.front().scheme().startsWith(QStringLiteral("http")));
    m_form->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
    QTRY_VERIFY(m_form.isNull());
}

// The note must survive a delete question that comes while the program is ending.
void TestBrowserWindow::endOfProgramDeletesNothing()
{
    const QString path = WriteNote(NotesFolder(), QStringLiteral("note"), QStringLiteral("keep me"));
    QVERIFY(OpenList());
    SelectOnly(0);
    // The question's default button is Yes; a box the end of the program closes must not take it.
    MessageBox::setProgramEnding();
    m_form->ButtonDeleteClick();
    QVERIFY(QFile::exists(path));
    QCOMPARE(m_form->Rows()->rowCount(), 1);
}

// QTEST_MAIN creates the QApplication that the widgets, the clipboard and the event loops need,
// then runs each private slot as a test.
QTEST_MAIN(TestBrowserWindow)
#include "tst_browser_window.moc"
