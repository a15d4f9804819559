// The tray host's windows as a screen reader meets them: every control a user operates has a
// name, the notes list's painted rows speak their text and show the keyboard's current row, the
// about box's links are links, and Tab moves through the about box in the order of its controls.
#include "browser/FormDateRangePicker.h"
#include "browser/FormNotesList.h"
#include "browser/NoteDateText.h"
#include "browser/NotesListModel.h"
#include "browser/NotesTree.h"
#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "common/paths/AboutInfo.h"
#include "common/paths/Paths.h"
#include "common/system/ProcessLauncher.h"
#include "tests/browser/NoteFolderFixture.h"
#include "tests/support/AccessibleTreeWalk.h"
#include "tray/FormSettings.h"
#include "tray/FormSplash.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace accessibility_test;
using namespace pindra;

// Each slot builds its window afresh, after init has emptied the notes folder, removed the
// settings file and cleared shown message boxes, so no test sees another's notes or dialogs.
class TestAccessibleHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void aboutBoxNamesEveryControl();
    void notesListNamesEveryControlAndRow();
    void dateRangePickerNamesEveryControl();
    void settingsWindowNamesEveryControl();
    void notesListRowsSpeakTheirText();
    void aboutBoxLinksArePressableLinks_data();
    void aboutBoxLinksArePressableLinks();
    void tabGoesFromCloseThroughTheLinks();
    void tabFollowsTheNotesListControls();
    void linkShowsItsFocus();
    void currentRowShowsItsFocus();

private:
    // Every URL the replaced opener was asked to open during the current test; init clears it, so
    // a count of 1 means one open in that test.
    QList<QUrl> m_opened;
};

namespace {

// Three notes: one line, five lines (the list folds it behind "[show all]"), a blank first line.
void WriteSomeNotes()
{
    const QString folder = GetNotesFolder();
    WriteNote(folder, QStringLiteral("short"), QStringLiteral("Buy milk"), 0x0000FF);
    WriteNote(folder, QStringLiteral("long"), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive"));
    WriteNote(folder, QStringLiteral("blank first line"), QStringLiteral("\r\nsecond"));
}

// Returns null when the list does not announce rebuilt rows within 10 seconds; callers QVERIFY the
// result so the test fails instead of reading an empty list.
std::unique_ptr<TFormNotesList> OpenNotesList()
{
    auto form = std::make_unique<TFormNotesList>();
    // The spy is made before show() so a rebuild that happens during showing is still counted.
    QSignalSpy rebuilt(form.get(), &TFormNotesList::RowsRebuilt);
    form->show();
    if (!rebuilt.wait(10000))
        return nullptr;
    return form;
}

// Empty when no widget has focus, so lost focus shows as an empty entry in a compared order.
QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

void TestAccessibleHost::initTestCase()
{
    // Closing a test's last window must not quit the application, whose event loop later tests'
    // waits still use.
    QApplication::setQuitOnLastWindowClosed(false);
    MessageBox::setTestMode(true);
    // Starting another program is replaced by a function that reports success without starting
    // anything.
    ProgramStarterSeam().replace([](const QString &, const QStringList &) { return true; });
    // Opening a URL is recorded instead of performed, so tests can check what a link or key would
    // open.
    UrlOpenerSeam().replace([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
}

void TestAccessibleHost::init()
{
    // Each test starts with no notes and no settings file.
    QDir(GetNotesFolder()).removeRecursively();
    QFile::remove(GetSettingsFileName());
    MessageBox::clearShown();
    m_opened.clear();
}

void TestAccessibleHost::aboutBoxNamesEveryControl()
{
    TFormSplash splash;
    splash.show();
    VERIFY_EVERY_CONTROL_NAMED(&splash);
    splash.About1Click();
    // The check runs both before and after About1Click so the controls of either state are
    // covered.
    VERIFY_EVERY_CONTROL_NAMED(&splash);
}

void TestAccessibleHost::notesListNamesEveryControlAndRow()
{
    WriteSomeNotes();
    const auto form = OpenNotesList();
    QVERIFY(form);
    // All three notes must be rows before names are checked, or an empty list would pass.
    QCOMPARE(form->Rows()->rowCount(), 3);
    VERIFY_EVERY_CONTROL_NAMED(form.get());
}

void TestAccessibleHost::dateRangePickerNamesEveryControl()
{
    TFormDateRangePicker dialog;
    dialog.show();
    VERIFY_EVERY_CONTROL_NAMED(&dialog);
}

void TestAccessibleHost::settingsWindowNamesEveryControl()
{
    // The window is built with a function returning false and one doing nothing as its audio host.
    TFormSettings settings(SettingsAudioHost{[] { return false; }, [] {}});
    settings.show();
    VERIFY_EVERY_CONTROL_NAMED(&settings);
}

void TestAccessibleHost::notesListRowsSpeakTheirText()
{
    WriteSomeNotes();
    const auto form = OpenNotesList();
    QVERIFY(form);
    NotesListModel *rows = form->Rows();
    QCOMPARE(rows->rowCount(), 3);

    QStringList firstLines;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const TNoteItem &item = rows->Item(row);
        const QString date = NoteDateText(item.DateTime);
        // A row's accessible name is its date text, followed by ", " and the first line when that
        // line is not empty; the blank-first-line note is named by its date alone.
        const QString name =
            item.Note.FirstLine().isEmpty() ? date : date + QStringLiteral(", ") + item.Note.FirstLine();
        // The view lays its rows out on the next pass of the event loop after a rebuild.
        QAccessibleInterface *found = nullptr;
        QTRY_VERIFY2((found = FindAccessible(form.get(), QAccessible::TreeItem, name)),
                     qPrintable(QStringLiteral("no row named \"%1\"").arg(name)));
        // The whole text, so nothing hides behind "[show all]".
        QCOMPARE(found->text(QAccessible::Description), item.Note.Text());
        firstLines.append(item.Note.FirstLine());
    }
    firstLines.sort();
    // Sorted, the empty first line comes before "Buy milk" and "one", so the check does not depend
    // on the list's row order.
    QCOMPARE(firstLines, (QStringList{QString(), QStringLiteral("Buy milk"), QStringLiteral("one")}));
}

void TestAccessibleHost::aboutBoxLinksArePressableLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opens");
    // The homepage link opens its own text; the mail link opens a mailto: address, so the check is
    // on the opened URL's start.
    QTest::newRow("homepage") << AboutInfo::Homepage << AboutInfo::Homepage;
    QTest::newRow("mail") << AboutInfo::ContactEmail << QStringLiteral("mailto:") + AboutInfo::ContactEmail;
}

// A screen reader's "Press" on a link opens it, as a click does.
void TestAccessibleHost::aboutBoxLinksArePressableLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, opens);
    TFormSplash splash;
    splash.About1Click();
    QAccessibleInterface *found = FindAccessible(&splash, QAccessible::Link, link);
    QVERIFY2(found, qPrintable(QStringLiteral("no link named \"%1\"").arg(link)));
    QAccessibleActionInterface *actions = found->actionInterface();
    QVERIFY(actions);
    // The link must offer Press before it is done; the replaced opener then has to record exactly
    // one URL.
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_opened.size(), 1);
    QVERIFY2(m_opened.first().toString().startsWith(opens), qPrintable(m_opened.first().toString()));
}

void TestAccessibleHost::tabGoesFromCloseThroughTheLinks()
{
    TFormSplash splash;
    splash.About1Click();
    // The window is activated both ways and waited on, so focus and key clicks go to the about
    // box.
    splash.activateWindow();
    QApplication::setActiveWindow(&splash);
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    // Close must hold focus when the about box opens, so the Tab order starts from it.
    QCOMPARE(FocusName(), QStringLiteral("ButtonClose"));
    QStringList order{FocusName()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(FocusName());
    }
    // Three Tabs pass through both links and wrap back to Close.
    QCOMPARE(order, (QStringList{"ButtonClose", "LabelURL", "LabelComments", "ButtonClose"}));

    // Return on a link opens it, as a click does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // That Tab put focus on LabelURL, so Return must open exactly one URL.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_opened.size(), 1);
}

void TestAccessibleHost::tabFollowsTheNotesListControls()
{
    WriteSomeNotes();
    const auto form = OpenNotesList();
    QVERIFY(form);
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The expected order starts and ends with ButtonDelete, so eight Tabs must wrap once around
    // the whole window.
    const QStringList expected{"ButtonDelete",       "Button1",     "ButtonEdit",
                               "EditSearch",         "Button2",     "ComboBoxByDate",
                               "VirtualStringTree1", "ButtonClose", "ButtonDelete"};
    // Focus is set by hand, with the Tab reason, on the first control of the expected order.
    form->findChild<QWidget *>(expected.first())->setFocus(Qt::TabFocusReason);
    QStringList order{FocusName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(FocusName());
    }
    QCOMPARE(order, expected);
}

// A label draws no focus by itself; the link draws a focus frame.
void TestAccessibleHost::linkShowsItsFocus()
{
    TFormSplash splash;
    splash.About1Click();
    splash.activateWindow();
    QApplication::setActiveWindow(&splash);
    QVERIFY(QTest::qWaitForWindowActive(&splash));
    auto *link = splash.findChild<QLabel *>(QStringLiteral("LabelURL"));
    QVERIFY(link);
    // Grabbed before the Tab moves focus onto the link, so the two pictures differ only by the
    // focus frame.
    const QImage unfocused = link->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(link->hasFocus());
    QVERIFY(link->grab().toImage() != unfocused);
}

// The keyboard's current row is marked even when it is not selected (Ctrl+Down moves only it).
void TestAccessibleHost::currentRowShowsItsFocus()
{
    WriteSomeNotes();
    const auto form = OpenNotesList();
    QVERIFY(form);
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TNotesTree *tree = form->VirtualStringTree1();
    auto *dateFilter = form->findChild<QWidget *>(QStringLiteral("ComboBoxByDate"));
    // The tree is reached by Tab from the date filter, as a keyboard user would reach it.
    dateFilter->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dateFilter, Qt::Key_Tab);
    QVERIFY(tree->hasFocus());
    // Row 0 becomes current; Ctrl+Down then moves only the current row to 1 without selecting it,
    // which the next checks confirm.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
    const QModelIndex current = tree->model()->index(1, 0);
    QCOMPARE(tree->currentIndex(), current);
    QVERIFY(!tree->selectionModel()->isSelected(current));
    const QRect row = tree->visualRect(current);
    // Picture of row 1 while the tree has focus; once Tab takes focus away it must look different,
    // showing that the focus mark was drawn.
    const QImage focused = tree->viewport()->grab(row).toImage();

    QTest::keyClick(tree, Qt::Key_Tab);
    QVERIFY(!tree->hasFocus());
    QVERIFY(tree->viewport()->grab(row).toImage() != focused);
}

QTEST_MAIN(TestAccessibleHost)
#include "tst_accessible_host.moc"
