// The note window's own frame, its check when shown, the new-note message, its popup menu and
// the text box's select-all key, on the real window.
#include "NoteFixture.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageWindow.h"
#include "common/system/ProcessLauncher.h"
#include "note/AgeSlider.h"
#include "note/EnsureFormVisible.h"
#include "note/NewNoteSwitch.h"
#include "note/NoteFileNames.h"
#include "note/ScreenChangeWatch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace pindra;

using namespace note_test;

namespace {

// Stores the place where the next note opens.
struct PlacedAt100
{
    // Writes the Left and Top settings. As a base listed before DrivenNote it is built first, so
    // the note reads these values when it is constructed.
    PlacedAt100()
    {
        SetNoteSetting(QStringLiteral("Left"), 100);
        SetNoteSetting(QStringLiteral("Top"), 100);
    }
};

// A shown note at 100,100 with its design size, its timers standing still.
struct ShownNote : private PlacedAt100, DrivenNote
{
    // Shows the note only after the settings and the driven note are both in place.
    ShownNote() { form->show(); }
};

// Top-level menus that are currently visible. Used to check that only the note's popup opened, and
// by cleanup to close any menus left open.
QList<QMenu *> VisibleMenus()
{
    QList<QMenu *> menus;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            menus << menu;
    }
    return menus;
}

// Sends a mouse-reason context-menu event directly to the widget, so it is handled before the call
// returns. The global position is mapped from the local one.
void RequestContextMenu(QWidget *target, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestNoteChrome : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pressesOnTheSurfaceResizeOrMove_data();
    void pressesOnTheSurfaceResizeOrMove();
    void pressInTheTextBoxLandsThere();
    void showingBringsTheNoteIntoView_data();
    void showingBringsTheNoteIntoView();
    void screenChangesBringTheNoteBack_data();
    void screenChangesBringTheNoteBack();
    void newNoteMessagesStartNotes_data();
    void newNoteMessagesStartNotes();
    void iconsFollowThePaper();
    void popupMenuIsTheWindowsEverywhere_data();
    void popupMenuIsTheWindowsEverywhere();
    void undoIsOfferedOnlyWhenThereIsSomethingToUndo();
    void editCommandsActOnTheTextBox_data();
    void editCommandsActOnTheTextBox();
    void menuTrashesTheNote();
    void selectAllKey_data();
    void selectAllKey();
};

// Runs before every test, so each one starts with no settings files, no notes folder and message
// boxes in test mode.
void TestNoteChrome::init()
{
    ResetFolders();
}

// Restores the program starter that newNoteMessagesStartNotes replaces. Also hides menus left
// open, so the next test's VisibleMenus finds none.
void TestNoteChrome::cleanup()
{
    ProgramStarterSeam().restore();
    for (QMenu *menu : VisibleMenus())
        menu->hide();
}

// The press is in window coordinates. The expected geometry follows from 100,100, 322 x 124.
void TestNoteChrome::pressesOnTheSurfaceResizeOrMove_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("dragBy");
    QTest::addColumn<QRect>("expected");

    // The note starts at 100,100, 322 x 124.
    QTest::newRow("top-left corner") << QPoint(3, 3) << QPoint(-20, -10) << QRect(80, 90, 342, 134);
    // Only the right and bottom edges move: width 322 + 15 = 337, height 124 + 25 = 149.
    QTest::newRow("bottom-right corner") << QPoint(319, 121) << QPoint(15, 25) << QRect(100, 100, 337, 149);
    QTest::newRow("top-right corner, above the close button")
        << QPoint(319, 0) << QPoint(10, -10) << QRect(100, 90, 332, 134);
    // The left edge goes to 90 and the width to 332; the bottom grows by 10 to 134.
    QTest::newRow("bottom-left corner") << QPoint(2, 120) << QPoint(-10, 10) << QRect(90, 100, 332, 134);
    QTest::newRow("top edge") << QPoint(40, 3) << QPoint(0, -30) << QRect(100, 70, 322, 154);
    QTest::newRow("left edge, below the label")
        << QPoint(4, 60) << QPoint(-12, 0) << QRect(88, 100, 334, 124);
    QTest::newRow("bottom edge") << QPoint(160, 122) << QPoint(0, 20) << QRect(100, 100, 322, 144);
    // A press on the remaining time moves the whole note by the drag: 100 + 25, 100 + 10, with its
    // size unchanged.
    QTest::newRow("the remaining time moves the note")
        << QPoint(40, 15) << QPoint(25, 10) << QRect(125, 110, 322, 124);
    // A press just below the tool bars also moves the note, here to 70,105.
    QTest::newRow("below the tool bars") << QPoint(150, 24) << QPoint(-30, 5) << QRect(70, 105, 322, 124);
}

// The press and the move are in window coordinates; the release is mapped back from the screen
// point where the pointer ends up.
void TestNoteChrome::pressesOnTheSurfaceResizeOrMove()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, dragBy);
    QFETCH(QRect, expected);

    ShownNote note;
    QWindow *window = note->windowHandle();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(note->geometry(), QRect(100, 100, 322, 124));
    // Delivered to the window, which hands each press to the widget under it. The release comes
    // where the pointer is on the screen, wherever the window has gone meanwhile.
    const QPoint releaseAt = window->mapToGlobal(pressAt) + dragBy;
    QTest::mousePress(window, Qt::LeftButton, {}, pressAt);
    QTest::mouseMove(window, pressAt + dragBy);
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(releaseAt));
    QCOMPARE(note->geometry(), expected);
}

// The note keeps its place, and the cursor moving past 0 shows the press went to the text box
// rather than moving the window.
void TestNoteChrome::pressInTheTextBoxLandsThere()
{
    ShownNote note;
    note.memo()->setPlainText(QStringLiteral("first line\nsecond line\nthird line"));
    QWindow *window = note->windowHandle();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(note.memo()->textCursor().position(), 0);

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(window, QPoint(130, 60));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(130, 60));
    QCOMPARE(note->geometry(), QRect(100, 100, 322, 124));
    QVERIFY(note.memo()->textCursor().position() > 0); // the press placed the text cursor
}

// The stored tops are measured from the primary screen's bottom row. A note whose top lies just
// one row below the screen is moved, while a note still overlapping the screen by 20 rows stays.
void TestNoteChrome::showingBringsTheNoteIntoView_data()
{
    QTest::addColumn<int>("storedTop");
    QTest::addColumn<bool>("moves");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::newRow("far below the screen") << screen.bottom() + 4000 << true;
    QTest::newRow("just below the screen") << screen.bottom() + 1 << true;
    QTest::newRow("partly on the screen") << screen.bottom() - 20 << false;
    QTest::newRow("on the screen") << 50 << false;
}

// The note is built at the stored place and checked only once shown. If it moves, its bottom meets
// the bottom of the available area: for an area ending at row 1039, that gives 1039 + 1 - 124 =
// 916.
void TestNoteChrome::showingBringsTheNoteIntoView()
{
    QFETCH(int, storedTop);
    QFETCH(bool, moves);

    SetNoteSetting(QStringLiteral("Left"), 60);
    SetNoteSetting(QStringLiteral("Top"), storedTop);
    DrivenNote note;
    QCOMPARE(note->y(), storedTop);
    note->show();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(note->x(), 60);
    QCOMPARE(note->y(), moves ? work.bottom() + 1 - note->height() : storedTop);
    QCOMPARE(note->size(), QSize(322, 124));
}

namespace {

using ScreenList = QList<ScreenArea>;

// How Qt tells of a change of the desktop's screens.
enum class ScreenSignal { Added, Removed, Geometry, WorkArea };

// Emits Qt's screen signals by hand on the primary screen. The layout the note sees comes from the
// DesktopScreensSeam installed by the test.
void Send(ScreenSignal kind)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    switch (kind) {
    case ScreenSignal::Added:
        emit qApp->screenAdded(screen);
        break;
    case ScreenSignal::Removed:
        emit qApp->screenRemoved(screen);
        break;
    case ScreenSignal::Geometry:
        emit screen->geometryChanged(screen->geometry());
        break;
    case ScreenSignal::WorkArea:
        emit screen->availableGeometryChanged(screen->availableGeometry());
        break;
    }
}

} // namespace

// Needed so that ScreenList and ScreenSignal can be data columns.
Q_DECLARE_METATYPE(ScreenList)
Q_DECLARE_METATYPE(ScreenSignal)

void TestNoteChrome::screenChangesBringTheNoteBack_data()
{
    QTest::addColumn<ScreenList>("screensAfter");
    QTest::addColumn<ScreenSignal>("signal");
    QTest::addColumn<QPoint>("expected");

    // The note stands on the right-hand monitor; the main one has a panel at the bottom.
    const ScreenArea main{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    const ScreenArea right{QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)};
    // 2000,100 lies on the right monitor's available area, which spans from 1920 to 3200 across
    // and from 30 to 1024 down.
    const QPoint stays(2000, 100);

    // The note is no longer on any screen. It is pulled to the main work area's right edge, 1920 -
    // 322 = 1598, and keeps its top, since 100 is already inside.
    QTest::newRow("its monitor unplugged: nearest place on the main one")
        << ScreenList{main} << ScreenSignal::Removed << QPoint(1598, 100);
    QTest::newRow("its monitor now left of the main one")
        << ScreenList{main, {QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)}}
        << ScreenSignal::Geometry << QPoint(1598, 100);
    // 2000 now falls within the second screen's 1280 to 2560, so the note stays.
    QTest::newRow("the main monitor shrinks, its own moves up to it: still on it")
        << ScreenList{{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)},
                      {QRect(1280, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)}}
        << ScreenSignal::Geometry << stays;
    // The new work area runs from 0 to 900 down, which still holds 2000,100.
    QTest::newRow("a panel moves on its monitor")
        << ScreenList{main, {right.geometry, QRect(1920, 0, 1280, 900)}} << ScreenSignal::WorkArea << stays;
    QTest::newRow("a third monitor comes")
        << ScreenList{main, right, {QRect(3200, 0, 800, 600), QRect(3200, 0, 800, 600)}}
        << ScreenSignal::Added << stays;
    // The right monitor alone remains, and it still holds the note.
    QTest::newRow("the main monitor goes, its own stays")
        << ScreenList{right} << ScreenSignal::Removed << stays;
}

// The note starts on the right monitor. After the screens change, it must be at the expected point
// with its size kept.
void TestNoteChrome::screenChangesBringTheNoteBack()
{
    QFETCH(ScreenList, screensAfter);
    QFETCH(ScreenSignal, signal);
    QFETCH(QPoint, expected);

    const ScreenArea main{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    const ScreenArea right{QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)};
    ScreenList screens{main, right};
    // The lambda captures screens by reference, so the assignment of screensAfter below changes
    // what every later call returns.
    ScopedSeam<ScreenList()> desktop(DesktopScreensSeam(), [&screens] { return screens; });
    SetNoteSetting(QStringLiteral("Left"), 2000);
    SetNoteSetting(QStringLiteral("Top"), 100);
    {
        DrivenNote note;
        note->show();
        QCOMPARE(note->pos(), QPoint(2000, 100));
        auto *watch = note->findChild<ScreenChangeWatch *>();
        QVERIFY(watch);
        QSignalSpy changes(watch, &ScreenChangeWatch::screensChanged);

        // The layout changes before any signal is sent, so the note only finds the new screens in
        // reaction to the signals.
        screens = screensAfter;
        // One change of the desktop comes as several signals; the rule runs once they are in.
        Send(signal);
        Send(signal);
        // Waits for the watch to report; two signals of the same change must give exactly one
        // screensChanged.
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(note->pos(), expected);
        QCOMPARE(note->size(), QSize(322, 124));
    }
    // The place it was brought to is the one it keeps for the next note.
    const IniSnapshot stored = IniFile(GetSettingsFileName()).Read();
    // Defaults of -1 make a missing key fail the comparison.
    QCOMPARE(QPoint(stored.ReadInteger(configuration, QStringLiteral("Left"), -1),
                    stored.ReadInteger(configuration, QStringLiteral("Top"), -1)),
             expected);
}

// Each row lists the messages posted and how many notes they must start.
void TestNoteChrome::newNoteMessagesStartNotes_data()
{
    QTest::addColumn<QList<PostedMessage>>("messages");
    QTest::addColumn<int>("notesStarted");

    // Only the wParam changes between these messages; lParam is 0.
    const auto newNote = [](qint64 wParam) { return PostedMessage{WM_NEWNOTE, wParam, 0}; };
    QTest::newRow("14, 14, 14") << QList<PostedMessage>{newNote(14), newNote(14), newNote(14)} << 2;
    QTest::newRow("14, 0, 14") << QList<PostedMessage>{newNote(14), newNote(0), newNote(14)} << 2;
    QTest::newRow("other parameters only")
        << QList<PostedMessage>{newNote(0), newNote(13), newNote(-14)} << 0;
    // A different message between two 14s leaves only one start, whereas a WM_NEWNOTE with wParam
    // 0 in the same place lets both start.
    QTest::newRow("another message re-arms nothing")
        << QList<PostedMessage>{newNote(14), PostedMessage{WM_NEWNOTE + 1, 0, 0}, newNote(14)} << 1;
}

// Posted to the note's findable window, as another program would.
void TestNoteChrome::newNoteMessagesStartNotes()
{
    // The starter is replaced so nothing is launched; each start is recorded as the program
    // followed by its arguments.
    QFETCH(QList<PostedMessage>, messages);
    QFETCH(int, notesStarted);

    QList<QStringList> starts;
    ProgramStarterSeam().replace([&](const QString &program, const QStringList &arguments) {
        starts << (QStringList{program} + arguments);
        return true;
    });
    DrivenNote note;
    QVERIFY(note.part<MessageWindow>("NoteMessageWindow")->isListening());
    QSignalSpy received(note.part<MessageWindow>("NoteMessageWindow"), &MessageWindow::messageReceived);
    for (const PostedMessage &message : messages)
        QVERIFY(PostWindowMessage(note.part<MessageWindow>("NoteMessageWindow")->handle(), message.msg,
                                  message.wParam, message.lParam));
    // Waits until every posted message has arrived, so the count of starts is final.
    QTRY_COMPARE(received.count(), messages.size());
    QCOMPARE(starts.size(), notesStarted);
    for (const QStringList &start : starts)
        QCOMPARE(start, QStringList{QCoreApplication::applicationFilePath()});
}

// Checks the icon list against the paper colour, then the icon on each tool button, then how the
// colours follow a change of paper.
void TestNoteChrome::iconsFollowThePaper()
{
    DrivenNote note;
    const QColor yellow = note->palette().color(QPalette::Window);
    // Seven images in the list, and six buttons compared below.
    QCOMPARE(note->IconLists().ImageListIcons.count(), 7);
    QCOMPARE(note->IconLists().ImageListIcons.backgroundColor(), yellow);
    QVERIFY(!note->windowIcon().isNull());
    const QList<std::pair<QToolButton *, int>> buttons = {{note.button("ToolButtonYellow"), ImageIndexYellow},
                                                          {note.button("ToolButtonClose"), ImageIndexClose},
                                                          {note.button("ToolButtonRed"), ImageIndexRed},
                                                          {note.button("ToolButtonAlert"), ImageIndexAlert},
                                                          {note.button("ToolButtonCustom"), ImageIndexCustom},
                                                          {note.button("ToolButtonGreen"), ImageIndexGreen}};
    for (const auto &[button, index] : buttons) {
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->icon().pixmap(16).toImage(),
                 note->IconLists().buttonIcon(index).pixmap(16).toImage());
    }

    // Clicking the green paper button sets the list's background to pure green. The button's icon
    // is rebuilt, so its top-left pixel shows that green.
    note.button("ToolButtonGreen")->click();
    QCOMPARE(note->IconLists().ImageListIcons.backgroundColor(), QColor(0, 255, 0));
    // The icon's corner shows the list's background.
    QCOMPARE(note.button("ToolButtonGreen")->icon().pixmap(16).toImage().pixelColor(0, 0), QColor(0, 255, 0));

    // The tool bars are checked after show and get the application palette's Button colour, not
    // the paper's.
    note->show();
    for (QWidget *toolBar : {note.part<QWidget>("ToolBarAlarm"), note.part<QWidget>("ToolBarTypes"),
                             note.part<QWidget>("ToolBarClose")})
        QCOMPARE(toolBar->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

void TestNoteChrome::popupMenuIsTheWindowsEverywhere_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("text box") << "text box";
    QTest::newRow("window surface") << "surface";
    QTest::newRow("age slider") << "slider";
}

// A context-menu request on the text box, the window surface or the slider's control opens the
// same PopupMenu, and no other menu.
void TestNoteChrome::popupMenuIsTheWindowsEverywhere()
{
    QFETCH(QString, target);
    ShownNote note;
    QVERIFY(QTest::qWaitForWindowExposed(note.form.get()));
    // The points lie inside each target, in that target's own coordinates.
    if (target == "text box")
        RequestContextMenu(note.memo()->viewport(), QPoint(30, 20));
    else if (target == "surface")
        RequestContextMenu(note.form.get(), QPoint(40, 15));
    else
        RequestContextMenu(note.slider()->control(), QPoint(40, 12));
    QCOMPARE(VisibleMenus(), QList<QMenu *>{note.part<QMenu>("PopupMenu")});

    // Separators are listed as "-" so the caption list also checks where they are.
    QStringList captions;
    for (const QAction *action : note.part<QMenu>("PopupMenu")->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, (QStringList{"Set Timer...", "-", "Undo", "-", "Cut", "Copy", "Paste", "-",
                                    "Select All", "-", "Trash this note"}));
}

void TestNoteChrome::undoIsOfferedOnlyWhenThereIsSomethingToUndo()
{
    ShownNote note;
    // Opens the menu and reads the enabled state of o1, the Undo action, while the menu is shown,
    // then hides it again.
    auto undoOffered = [&] {
        note.part<QMenu>("PopupMenu")->popup(note->mapToGlobal(QPoint(20, 60)));
        const bool enabled = note.part<QAction>("o1")->isEnabled();
        note.part<QMenu>("PopupMenu")->hide();
        return enabled;
    };
    QVERIFY(!undoOffered());
    QTest::keyClicks(note.memo(), QStringLiteral("x"));
    QVERIFY(undoOffered());
    // Undoing the only edit empties the text and withdraws Undo again.
    note.part<QAction>("o1")->trigger();
    QCOMPARE(note.memo()->toPlainText(), QString());
    QVERIFY(!undoOffered());
}

// The text box holds "alpha " set in one step and "beta" typed as a separate insertion. Undo
// therefore removes only "beta", because setPlainText clears the undo history.
void TestNoteChrome::editCommandsActOnTheTextBox_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");

    // The text box holds "alpha beta" with "beta" selected.
    QTest::newRow("Cut") << "Cut"
                         << "before"
                         << "alpha "
                         << "beta";
    QTest::newRow("Copy") << "Copy"
                          << "before"
                          << "alpha beta"
                          << "beta";
    QTest::newRow("Paste") << "Paste"
                           << "gamma"
                           << "alpha gamma"
                           << "gamma";
    QTest::newRow("Select All") << "Select All"
                                << "before"
                                << "alpha beta"
                                << "before";
    // Undo leaves the clipboard untouched.
    QTest::newRow("Undo") << "Undo"
                          << "before"
                          << "alpha "
                          << "before";
}

void TestNoteChrome::editCommandsActOnTheTextBox()
{
    QFETCH(QString, command);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);

    DrivenNote note;
    note.memo()->setPlainText(QStringLiteral("alpha "));
    note.memo()->moveCursor(QTextCursor::End);
    note.memo()->insertPlainText(QStringLiteral("beta"));
    QTextCursor cursor = note.memo()->textCursor();
    // Anchor at 6 and position at 10 select "beta".
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    note.memo()->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(clipboardBefore);

    // The command is found by its caption, as the menu shows it.
    for (QAction *action : note.part<QMenu>("PopupMenu")->actions()) {
        if (action->text() == command)
            action->trigger();
    }
    QCOMPARE(note.memo()->toPlainText(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    if (command == "Select All")
        QCOMPARE(note.memo()->textCursor().selectedText(), QStringLiteral("alpha beta"));
    // The next key release saves; the commands themselves write nothing.
    QVERIFY(!QFile::exists(note->NoteFileName()));
    QVERIFY(!QFile::exists(NoteParametersFileName(note->NoteFileName())));
}

// Trashing only marks the note for closing. The exit signal comes on the next tick of the 10 ms
// timer, driven here by hand because the fixture stops that timer.
void TestNoteChrome::menuTrashesTheNote()
{
    DrivenNote note;
    note.part<QAction>("MenuExit")->trigger();
    QVERIFY(note.state().closeRequested());
    // This tick turns the close request into exactly one exitRequested.
    note->Timer10msTimer();
    QCOMPARE(note.exits.count(), 1);
}

// windowShortcut turns on an application-wide Ctrl+Shift+A shortcut, to check that the text box
// still takes those keys first.
void TestNoteChrome::selectAllKey_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("windowShortcut");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("selected");

    const QString text = QStringLiteral("one two");
    // Every Ctrl+A variant selects all and leaves the text unchanged.
    QTest::newRow("Ctrl+A") << Qt::KeyboardModifiers(Qt::ControlModifier) << false << text << text;
    QTest::newRow("Ctrl+Shift+A") << (Qt::ControlModifier | Qt::ShiftModifier) << false << text << text;
    QTest::newRow("Ctrl+Alt+A") << (Qt::ControlModifier | Qt::AltModifier) << false << text << text;
    QTest::newRow("Ctrl+Shift+A with a shortcut of its own")
        << (Qt::ControlModifier | Qt::ShiftModifier) << true << text << text;
    // Without Ctrl, the key types an "a" at the end and nothing is selected.
    QTest::newRow("A") << Qt::KeyboardModifiers() << false << "one twoa" << QString();
}

// The note is activated and waited for, so the keys and the shortcut act on the active window.
void TestNoteChrome::selectAllKey()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, windowShortcut);
    QFETCH(QString, textAfter);
    QFETCH(QString, selected);

    ShownNote note;
    // Key handling is checked on the active window, so the test waits until the window really is
    // active.
    note->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(note.form.get()));
    note.memo()->setPlainText(QStringLiteral("one two"));
    note.memo()->moveCursor(QTextCursor::End);
    // The shortcut belongs to the note window with application context, and it is enabled only in
    // the row that tests it.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), note.form.get());
    shortcut.setContext(Qt::ApplicationShortcut);
    shortcut.setEnabled(windowShortcut);
    QSignalSpy shortcutUsed(&shortcut, &QShortcut::activated);

    // The key goes to the text box.
    QTest::keyClick(note.memo(), Qt::Key_A, modifiers);
    QCOMPARE(note.memo()->toPlainText(), textAfter);
    QCOMPARE(note.memo()->textCursor().selectedText(), selected);
    // The text box took the key, so the shortcut did not fire even when it was enabled.
    QCOMPARE(shortcutUsed.count(), 0);
    if (windowShortcut) {
        // Elsewhere in the window the same keys do reach the shortcut.
        QTest::keyClick(note.slider()->control(), Qt::Key_A, modifiers);
        QCOMPARE(shortcutUsed.count(), 1);
    }
}

QTEST_MAIN(TestNoteChrome)
#include "tst_note_chrome.moc"
