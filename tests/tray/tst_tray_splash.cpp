// The tray host's main window: start-up, the splash's end, the icon, the menu, the about box
// and the messages from the notes.
#include "browser/FormNotesList.h"
#include "common/gui/MessageBox.h"
#include "common/gui/UrlOpener.h"
#include "common/messages/HostProtocol.h"
#include "common/messages/MessageHook.h"
#include "common/messages/MessagePost.h"
#include "common/messages/MessageRegistry.h"
#include "common/messages/WindowHandle.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "common/system/ProcessLauncher.h"
#include "tray/FormSettings.h"
#include "tray/FormSplash.h"
#include "tray/RunningHost.h"
#include "tray/TrayAvailability.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace pindra;

namespace {

// One request to start a program, captured by the replaced starter seam instead of launching
// anything, so a test can compare the program path and its arguments with what the form should
// run.
struct ProgramStart
{
    QString program;
    QStringList arguments;
};

// Each helper below works on the same settings file the splash form uses, so a test can set up or
// inspect the note counter without going through the form.
QString settingsFile()
{
    return GetSettingsFileName();
}

// Reads the Current entry of the NoteCount section. -999 is passed as the fallback, and no test
// writes that value, so an absent entry can never match an expected count such as 0.
int current()
{
    return IniFile(settingsFile()).ReadInteger("NoteCount", "Current", -999);
}

// Writes the counter directly, bypassing the form; tests use it to start from a known count, for
// example 1 before a decrement is expected to give 0.
void writeCurrent(int value)
{
    IniFile(settingsFile()).WriteInteger("NoteCount", "Current", value);
}

} // namespace

// Drives the splash form through its timers, tray icon, menu actions and registered messages.
// Program starts, opened links and message boxes go into recordings, so nothing is launched or
// shown for real.
class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Start-up: the counter reset, the splash's look, and how a settings file that cannot be
    // written is reported.
    void startResetsCounterAndCreatesFile_data();
    void startResetsCounterAndCreatesFile();
    void startShowsSplashWithIconAndLogo();
    void unwritableSettingsFileStillStartsHost();
    void settingsWriteErrorShownOncePerRun();
    void noSecondBoxOverAnOpenOne();

    // The splash's timed end and the delayed check for a notification area.
    void splashEnd_data();
    void splashEnd();
    void startUpBoxDoesNotUseUpTheSplash();
    void hostIsNotFoundBeforeItCounts();
    void notificationAreaCheck_data();
    void notificationAreaCheck();
    void notificationAreaBoxClosedByUser();

    // Count and settings messages, through the form's handler, the application-wide hook and the
    // real message queue.
    void countMessages();
    void hookHandlesOnlySettings_data();
    void hookHandlesOnlySettings();
    void postedMessagesReachCounter();
    void messagesAfterWindowIsGoneAreNotHooked();

    // Tray icon clicks, the menu, and the windows they open.
    void menuItemsInOrder();
    void newNoteStartsNoteProgram();
    void newNoteMessageStartsNoteAsLeftClickDoes();
    void secondStartHandsNewNoteToRunningHost();
    void trayActivation_data();
    void trayActivation();
    void notesListIsFreedWhenClosed();
    void settingsWindowIsKeptWhenClosed();

    // The about view, which reuses the splash form.
    void aboutBoxFadesOut();
    void aboutLinks_data();
    void aboutLinks();

private:
    std::unique_ptr<TFormSplash> makeSplash();
    // Tests build a message number from its name and expect the form to match it, so they rely on
    // a name giving the same number on every call.
    MessageNumber number(const char *name) { return RegisterMessageName(QString::fromLatin1(name)); }
    // Calls the form's handler directly, skipping the queue, so the effect can be checked as soon
    // as the call returns.
    void deliver(TFormSplash &form, const char *name, bool *handled = nullptr);

    // Filled by the starter seam installed in initTestCase and emptied before each test in init.
    QList<ProgramStart> m_starts;
    // Filled by the link opener seam and emptied before each test, so a test sees only its own
    // links.
    QList<QUrl> m_openedUrls;
};

// Runs once for the whole run. The two seams stay replaced until the end; their lambdas capture
// this test object, which lives for the whole run.
void TestSplash::initTestCase()
{
    // Without this, hiding the splash or closing a box could count as the last window closing and
    // quit the application in the middle of a test.
    QApplication::setQuitOnLastWindowClosed(false);
    MessageBox::setTestMode(true);
    // Both lambdas return true, so the form treats every start and every opened link as having
    // succeeded.
    ProgramStarterSeam().replace([this](const QString &program, const QStringList &arguments) {
        m_starts.append({program, arguments});
        return true;
    });
    UrlOpenerSeam().replace([this](const QUrl &url) {
        m_openedUrls.append(url);
        return true;
    });
}

void TestSplash::init()
{
    // A test that takes the box seam over gives it back to the real boxes; record again.
    MessageBox::setTestMode(true);
    // Each test starts without a settings file, so start-up takes it for a first run unless the
    // test writes a count first.
    const QString path = settingsFile();
    QFile::remove(path);
    // Some tests put a directory in the file's place to make writes fail. rmdir only removes an
    // empty directory and returns false when there is none, so this is needed alongside the file
    // removal.
    QDir().rmdir(path);
    // Boxes recorded by the previous test would otherwise be counted in this one.
    MessageBox::clearShown();
    m_starts.clear();
    m_openedUrls.clear();
}

void TestSplash::cleanup()
{
    // Removes the directory a test may have left in the file's place, so it does not stand there
    // between tests.
    QDir().rmdir(settingsFile());
}

// The splash timer and the notification area check are stopped so that no test sees the splash
// end or the check's box unless it asks for it.
std::unique_ptr<TFormSplash> TestSplash::makeSplash()
{
    auto form = std::make_unique<TFormSplash>();
    // The timers are looked up by object name. If they are renamed in the form, findChild returns
    // null here.
    form->findChild<QTimer *>(QStringLiteral("Timer"))->stop();
    form->findChild<QTimer *>(QStringLiteral("TimerTrayCheck"))->stop();
    return form;
}

void TestSplash::deliver(TFormSplash &form, const char *name, bool *handled)
{
    // The message carries 1 and 0 as its two parameters, the same values the tests post through
    // the real queue.
    PostedMessage msg{number(name), 1, 0};
    bool wasHandled = false;
    // The handler reports through its out parameter; callers that pass no pointer ignore the
    // result.
    form.ApplicationEvents1Message(msg, wasHandled);
    if (handled)
        *handled = wasHandled;
}

void TestSplash::startResetsCounterAndCreatesFile_data()
{
    // Only values of 0 or more are written before start-up, so the -1 row starts without any file.
    QTest::addColumn<int>("before"); // -1: no settings file
    QTest::newRow("first run") << -1;
    QTest::newRow("left over from an earlier run") << 7;
}

void TestSplash::startResetsCounterAndCreatesFile()
{
    QFETCH(int, before);
    if (before >= 0)
        writeCurrent(before);

    auto form = makeSplash();
    QVERIFY(QFileInfo::exists(settingsFile()));
    QCOMPARE(current(), 0);
    // The flag must reflect the state before start-up created the file: false for the -1 row and
    // true for the 7 row.
    QCOMPARE(form->SettingsFileExisted(), before >= 0);
    QVERIFY2(MessageBox::shownInTestMode().isEmpty(), "a normal start shows no message");
}

void TestSplash::startShowsSplashWithIconAndLogo()
{
    auto form = makeSplash();
    QCOMPARE(form->windowTitle(), QStringLiteral("Pindra Tray Application"));
    QCOMPARE(form->size(), QSize(400, 150));
    QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // 255 is full opacity; the about test later checks that 255 goes with a window opacity of 1.0.
    QCOMPARE(form->AlphaBlendValue(), 255);

    auto *logo = form->findChild<QLabel *>(QStringLiteral("ImageLogo"));
    QVERIFY(logo);
    QVERIFY2(!logo->pixmap().isNull(), "the logo resource was not loaded");
    // The logo fills the whole window during the splash, while the about view's labels and button
    // stay hidden.
    QCOMPARE(logo->geometry(), form->rect());
    for (const char *name : {"LabelCopyright", "LabelURL", "LabelComments", "ButtonClose"})
        QVERIFY2(form->findChild<QWidget *>(QLatin1String(name))->isHidden(), name);

    QVERIFY(form->TrayIcon()->isVisible());
    QVERIFY(!form->TrayIcon()->icon().isNull());
    QCOMPARE(form->TrayIcon()->toolTip(), QStringLiteral("Click to note something!"));
}

void TestSplash::unwritableSettingsFileStillStartsHost()
{
    // A directory in the file's place refuses the write even to root.
    QVERIFY(QDir().mkdir(settingsFile()));

    // A refused write at start must give exactly one warning box and still leave the icon, the
    // findable window and the message hook in place.
    auto form = makeSplash();
    const QList<MessageBox::Shown> shown = MessageBox::shownInTestMode();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, QMessageBox::Warning);
    QCOMPARE(shown.at(0).text, QStringLiteral("Unable to write to ") + settingsFile());

    QVERIFY(form->TrayIcon()->isVisible());
    QVERIFY(!FindTopLevelWindow("TFormSplash", "Pindra Tray Application").isNull());
    PostedMessage settings{number("PindraSettings"), 0, 0};
    // A true result shows the installed hook took the settings message even though the write
    // failed; the settings window then opens.
    QVERIFY2(RunApplicationMessageHook(settings), "the message hook is not installed");
    QVERIFY(form->FormSettings() && form->FormSettings()->isVisible());

    // A count message meets the same refusal; the user was told at start, and the host goes on.
    MessageBox::clearShown();
    // A count message after start-up meets the same refused write but adds no second box.
    deliver(*form, "PindraIncCount");
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
    QVERIFY(form->TrayIcon()->isVisible());
}

void TestSplash::settingsWriteErrorShownOncePerRun()
{
    auto form = makeSplash();
    MessageBox::clearShown();
    const QString refused = QStringLiteral("Unable to write to ") + settingsFile();

    // The file turns unwritable while notes come and go: one box for the whole run of failures.
    QVERIFY(QFile::remove(settingsFile()));
    QVERIFY(QDir().mkdir(settingsFile()));
    // Every third message is a decrement, so the 300 failing writes are 200 increments and 100
    // decrements, and only the first failure shows a box.
    for (int i = 0; i < 300; ++i)
        deliver(*form, i % 3 == 2 ? "PindraDecCount" : "PindraIncCount");
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
    QCOMPARE(MessageBox::shownInTestMode().at(0).text, refused);

    // A write that succeeds ends the run; the next failure is told again, once.
    QVERIFY(QDir().rmdir(settingsFile()));
    deliver(*form, "PindraIncCount");
    // With the directory gone the write succeeds and stores 1, and the list still holds only the
    // box from the run of failures.
    QCOMPARE(current(), 1);
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
    QVERIFY(QFile::remove(settingsFile()));
    QVERIFY(QDir().mkdir(settingsFile()));
    for (int i = 0; i < 5; ++i)
        deliver(*form, "PindraDecCount");
    // Five failures after that success add exactly one box, which makes two in all.
    QCOMPARE(MessageBox::shownInTestMode().size(), 2);
    QCOMPARE(MessageBox::shownInTestMode().at(1).text, refused);
}

void TestSplash::noSecondBoxOverAnOpenOne()
{
    auto form = makeSplash();
    QVERIFY(QFile::remove(settingsFile()));
    QVERIFY(QDir().mkdir(settingsFile()));

    // A real box runs an event loop of its own, in which further messages are handled; the fake
    // one here handles a few the same way. Nesting is cut off at 3 so that a fault cannot recurse
    // without end.
    int boxes = 0;
    int depth = 0;
    int deepest = 0;
    // The fake box counts each box the form asks for and tracks nesting: depth goes up when a box
    // is asked for while another is still open.
    ScopedSeam<MessageBoxAnswer> box(MessageBoxSeam(), [&](const MessageBoxRequest &) {
        ++boxes;
        deepest = std::max(deepest, ++depth);
        // From inside the box, up to five count messages are delivered, as a real box's own event
        // loop would handle them. The depth limit stops delivery once a third box would be nested.
        for (int i = 0; i < 5 && depth < 3; ++i)
            deliver(*form, "PindraIncCount");
        --depth;
        return QMessageBox::Ok;
    });
    deliver(*form, "PindraIncCount");
    // A deepest depth of 1 and a single box mean that the messages handled while the box was open
    // asked for no box of their own.
    QCOMPARE(deepest, 1);
    QCOMPARE(boxes, 1);
}

void TestSplash::splashEnd_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("first run welcomes with the settings") << true;
    QTest::newRow("later runs do not") << false;
}

void TestSplash::splashEnd()
{
    QFETCH(bool, firstRun);
    // Writing a count creates the file before start-up, which marks a later run; without it the
    // form starts as on a first run.
    if (!firstRun)
        writeCurrent(0);

    // A full form is made rather than makeSplash's, because the test needs the splash timer
    // running.
    TFormSplash form; // timers running, as in the program
    form.show();
    auto *timer = form.findChild<QTimer *>(QStringLiteral("Timer"));
    auto *pause = form.findChild<QTimer *>(QStringLiteral("TimerSplashPause"));
    // The first tick comes after one second, well inside QTRY's default wait of five seconds, and
    // the pause lasts two seconds.
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());
    QVERIFY(!pause->isActive());

    // The first tick starts the pause and ends the ticking.
    QTRY_VERIFY(pause->isActive());
    QVERIFY(!timer->isActive());
    QCOMPARE(pause->interval(), 2000);
    QVERIFY(pause->isSingleShot());
    QVERIFY(form.isVisible());

    // Meanwhile the host is not blocked: a click starts a note at once and a note's message is counted.
    emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
    // One recorded start shows the click was served during the pause, not after it.
    QCOMPARE(m_starts.size(), 1);
    const WindowHandle host = FindTopLevelWindow("TFormSplash", "Pindra Tray Application");
    // The count goes through the real queue, so QTRY waits for the event loop to handle it.
    QVERIFY(PostWindowMessage(host, number("PindraIncCount"), 1, 0));
    QTRY_COMPARE(current(), 1);
    QVERIFY2(pause->isActive(), "the message waited for the end of the pause");

    // 5000 ms leaves room for the rest of the two-second pause.
    QTRY_VERIFY_WITH_TIMEOUT(form.isHidden(), 5000);
    QVERIFY(!timer->isActive());
    // After the splash ends, the about view's widgets are no longer hidden, ready for the About
    // action.
    for (const char *name : {"LabelCopyright", "LabelURL", "LabelComments", "ButtonClose"})
        QVERIFY2(!form.findChild<QWidget *>(QLatin1String(name))->isHidden(), name);
    // The settings window is created and shown at the splash's end only on a first run.
    QCOMPARE(form.FormSettings() != nullptr, firstRun);
    if (firstRun)
        QVERIFY(form.FormSettings()->isVisible());
    QVERIFY(form.TrayIcon()->isVisible());
}

void TestSplash::hostIsNotFoundBeforeItCounts()
{
    // A note that finds the host posts its count at once. While the start-up box about the
    // settings file is open the message hook is not installed yet, so such a count would be lost
    // and the counter would drift from the notes open: the host must not be findable then.
    QVERIFY(QDir().mkdir(settingsFile()));
    bool foundDuringBox = false;
    // The fake box looks for the host window while the box is still open; during that time the
    // lookup has to fail.
    ScopedSeam<MessageBoxAnswer> box(MessageBoxSeam(), [&](const MessageBoxRequest &) {
        foundDuringBox =
            !FindTopLevelWindow(HostProtocol::HostWindowClass, HostProtocol::HostWindowCaption).isNull();
        return QMessageBox::Ok;
    });

    TFormSplash form;
    QVERIFY(!foundDuringBox);
    // Once the constructor has returned, the same lookup must find the window.
    QVERIFY(!FindTopLevelWindow(HostProtocol::HostWindowClass, HostProtocol::HostWindowCaption).isNull());
}

void TestSplash::startUpBoxDoesNotUseUpTheSplash()
{
    // A box during start-up runs its own event loop for as long as the user leaves it open. The
    // splash's timer must not run meanwhile, or the splash would end before it was ever shown
    // and stay on screen once it is; nor may the notification area check stack a box on it.
    QVERIFY(QDir().mkdir(settingsFile()));
    QStringList runningTimers;
    ScopedSeam<MessageBoxAnswer> box(MessageBoxSeam(), [&](const MessageBoxRequest &request) {
        // The request's parent is used to reach the form's timers while the box is open.
        for (const char *name : {"Timer", "TimerTrayCheck"})
            if (request.parent->findChild<QTimer *>(QLatin1String(name))->isActive())
                runningTimers << QLatin1String(name);
        return QMessageBox::Ok;
    });

    TFormSplash form;
    QCOMPARE(runningTimers, QStringList());
    // Both timers are running once the box is closed and the constructor has returned.
    QVERIFY(form.findChild<QTimer *>(QStringLiteral("Timer"))->isActive());
    QVERIFY(form.findChild<QTimer *>(QStringLiteral("TimerTrayCheck"))->isActive());
}

void TestSplash::notificationAreaCheck_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("notification area there: nothing said") << true;
    QTest::newRow("none: said once, the host runs on") << false;
}

void TestSplash::notificationAreaCheck()
{
    QFETCH(bool, available);
    // The probe reads this local by reference, so setting it later makes the next check see a
    // notification area.
    bool areaThere = available;
    ScopedSeam<NotificationAreaProbe> probe(NotificationAreaSeam(), [&areaThere] { return areaThere; });

    TFormSplash form;
    auto *check = form.findChild<QTimer *>(QStringLiteral("TimerTrayCheck"));
    auto *watch = form.findChild<QTimer *>(QStringLiteral("TimerTrayWatch"));
    QVERIFY(check->isActive());
    QVERIFY(check->isSingleShot());
    // The check fires once, ten seconds after start-up.
    QCOMPARE(check->interval(), 10000);
    QVERIFY(!watch->isActive());
    QVERIFY(MessageBox::shownInTestMode().isEmpty());

    // Invoking timeout directly runs the check now instead of after ten seconds.
    QVERIFY(QMetaObject::invokeMethod(check, "timeout"));
    const QList<MessageBox::Shown> shown = MessageBox::shownInTestMode();
    QCOMPARE(shown.size(), available ? 0 : 1);
    QVERIFY2(form.TrayIcon()->isVisible(), "the icon was given up");
    QVERIFY(!FindTopLevelWindow("TFormSplash", "Pindra Tray Application").isNull());
    // A QPointer becomes null when the box is deleted, which is how its closing is seen later.
    const QPointer<QMessageBox> box = form.findChild<QMessageBox *>();
    if (available) {
        QVERIFY(!box);
        QVERIFY(!watch->isActive());
        return;
    }
    // It points to the launcher's actions, the way in until an icon shows.
    const QString text = QStringLiteral(
        "No notification area was found. Pindra's icon will appear when one is available. Meanwhile, "
        "right-click Pindra in your applications menu or dock for New Note, Notes List and Settings.");
    QCOMPARE(shown.at(0).icon, QMessageBox::Warning);
    QCOMPARE(shown.at(0).text, text);

    // The box stays up without holding anything: the icon's clicks and menu are served.
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->text(), text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // No active modal widget means the box is not modal, so the icon's windows stay usable.
    QVERIFY2(!QApplication::activeModalWidget(), "the box blocks the icon's windows");
    emit form.TrayIcon()->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(m_starts.size(), 1);

    // Once a notification area turns up, the box goes by itself.
    QVERIFY(watch->isActive());
    QCOMPARE(watch->interval(), 1000);
    // The watch polls every second. The first poll still finds no area and leaves the box open;
    // after areaThere is set, the next poll closes it.
    QVERIFY(QMetaObject::invokeMethod(watch, "timeout"));
    QVERIFY(box && box->isVisible());
    areaThere = true;
    QVERIFY(QMetaObject::invokeMethod(watch, "timeout"));
    // QTRY is used because the box may be deleted later, through the event loop.
    QTRY_VERIFY(box.isNull());
    QVERIFY(!watch->isActive());
    // Closing the box adds no new box to the recording.
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
}

void TestSplash::notificationAreaBoxClosedByUser()
{
    ScopedSeam<NotificationAreaProbe> probe(NotificationAreaSeam(), [] { return false; });
    TFormSplash form;
    // Calling the slots directly stands in for the timers firing.
    form.TimerTrayCheckTimer();
    const QPointer<QMessageBox> box = form.findChild<QMessageBox *>();
    QVERIFY(box);
    box->close();
    QTRY_VERIFY(box.isNull());
    auto *watch = form.findChild<QTimer *>(QStringLiteral("TimerTrayWatch"));
    form.TimerTrayWatchTimer();
    // Once the user has closed the box, a watch tick leaves the watch stopped.
    QVERIFY(!watch->isActive());
}

void TestSplash::countMessages()
{
    auto form = makeSplash();
    // Starting from 0, three increments and one decrement give 2.
    for (const char *name : {"PindraIncCount", "PindraIncCount", "PindraIncCount", "PindraDecCount"})
        deliver(*form, name);
    QCOMPARE(current(), 2);

    // Three more decrements bring the count from 2 down to 0.
    for (int i = 0; i < 3; ++i)
        deliver(*form, "PindraDecCount");
    QCOMPARE(current(), 0);
}

void TestSplash::hookHandlesOnlySettings_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("opensSettings");
    QTest::addColumn<int>("count"); // starting from 1

    // The settings window, made at its first opening, starts the counter again.
    QTest::newRow("settings") << QByteArray("PindraSettings") << true << true << 0;
    // For count messages the hook changes the counter but reports them as not handled; an unknown
    // name does neither.
    QTest::newRow("increment") << QByteArray("PindraIncCount") << false << false << 2;
    QTest::newRow("decrement") << QByteArray("PindraDecCount") << false << false << 0;
    QTest::newRow("some other message") << QByteArray("PindraSomethingElse") << false << false << 1;
}

void TestSplash::hookHandlesOnlySettings()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, handled);
    QFETCH(bool, opensSettings);
    QFETCH(int, count);

    auto form = makeSplash();
    writeCurrent(1);
    PostedMessage msg{number(name.constData()), 1, 0};
    // The hook is run by itself, without the form's handler, so only its own effect on the counter
    // shows.
    QCOMPARE(RunApplicationMessageHook(msg), handled);
    QCOMPARE(form->FormSettings() != nullptr, opensSettings);
    QCOMPARE(current(), count);
}

void TestSplash::postedMessagesReachCounter()
{
    auto form = makeSplash();
    // The window is found by class name and caption, then sent messages through the real queue.
    const WindowHandle host = FindTopLevelWindow("TFormSplash", "Pindra Tray Application");
    QVERIFY(!host.isNull());
    for (int i = 0; i < 3; ++i)
        QVERIFY(PostWindowMessage(host, number("PindraIncCount"), 1, 0));
    // Posted messages are handled only once the event loop runs, hence QTRY.
    QTRY_COMPARE(current(), 3);
    QVERIFY(PostWindowMessage(host, number("PindraDecCount"), 1, 0));
    QTRY_COMPARE(current(), 2);
}

void TestSplash::messagesAfterWindowIsGoneAreNotHooked()
{
    // The form is created and destroyed at once, so afterwards both the hook and the window lookup
    // must find nothing.
    makeSplash().reset();
    PostedMessage settings{number("PindraSettings"), 0, 0};
    QVERIFY2(!RunApplicationMessageHook(settings), "a destroyed window's hook is still installed");
    QVERIFY(FindTopLevelWindow("TFormSplash", "Pindra Tray Application").isNull());
}

void TestSplash::menuItemsInOrder()
{
    auto form = makeSplash();
    QStringList items;
    for (const QAction *action : form->PopupMenuTray()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + ':' + action->text());
    const QStringList expected{"MenuNewNote:New Note...",
                               "NotesList1:Notes List...",
                               "-",
                               "MenuSettings2:Settings...",
                               "-",
                               "About1:About...",
                               "-",
                               "MenuExit2:Exit"};
    QCOMPARE(items, expected);
}

void TestSplash::newNoteStartsNoteProgram()
{
    auto form = makeSplash();
    form->findChild<QAction *>(QStringLiteral("MenuNewNote"))->trigger();
    QCOMPARE(m_starts.size(), 1);
    // The note program is expected in the same directory as the running executable, started
    // without arguments.
    QCOMPARE(m_starts.at(0).program, QCoreApplication::applicationDirPath() + QStringLiteral("/Pindra"));
    QVERIFY(m_starts.at(0).arguments.isEmpty());
}

void TestSplash::newNoteMessageStartsNoteAsLeftClickDoes()
{
    auto form = makeSplash();
    writeCurrent(1);
    bool handled = false;
    deliver(*form, "PindraNewNote", &handled);
    QVERIFY(handled);
    emit form->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    // The message handler and a left click each record one start, and the two must be the same
    // program with the same arguments.
    QCOMPARE(m_starts.size(), 2);
    QCOMPARE(m_starts.at(0).program, m_starts.at(1).program);
    QCOMPARE(m_starts.at(0).arguments, m_starts.at(1).arguments);
    // The note counts itself in when it runs; the request alone changes nothing.
    QCOMPARE(current(), 1);
}

void TestSplash::secondStartHandsNewNoteToRunningHost()
{
    // With no form alive, handing a request fails, so this start would become the host itself.
    QVERIFY2(!HandRequestToRunningHost(HostRequest::None), "found a host where none runs");
    {
        auto form = makeSplash();
        writeCurrent(1);
        // With a form alive, the running form takes the request and starts a note; QTRY waits
        // because the hand-over arrives through the event loop.
        QVERIFY(HandRequestToRunningHost(HostRequest::None));
        QTRY_COMPARE(m_starts.size(), 1);
        QCOMPARE(m_starts.at(0).program, QCoreApplication::applicationDirPath() + QStringLiteral("/Pindra"));
        QCOMPARE(current(), 1);
    }
    // The host is gone: the next start becomes the host.
    QVERIFY(!HandRequestToRunningHost(HostRequest::None));
    QCOMPARE(m_starts.size(), 1);
}

void TestSplash::trayActivation_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<int>("notesStarted");
    QTest::addColumn<bool>("notesList");
    QTest::addColumn<bool>("menu");

    // Only a left click starts a note, a middle click opens the notes list and a right click shows
    // the menu; a double click and an unknown reason do nothing.
    QTest::newRow("left button") << QSystemTrayIcon::Trigger << 1 << false << false;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << 0 << false << false;
    QTest::newRow("middle button") << QSystemTrayIcon::MiddleClick << 0 << true << false;
    QTest::newRow("right button") << QSystemTrayIcon::Context << 0 << false << true;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << 0 << false << false;
}

void TestSplash::trayActivation()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(int, notesStarted);
    QFETCH(bool, notesList);
    QFETCH(bool, menu);

    auto form = makeSplash();
    emit form->TrayIcon()->activated(reason);
    QCOMPARE(m_starts.size(), notesStarted);
    QCOMPARE(form->FormNotesList() != nullptr, notesList);
    if (notesList)
        QVERIFY(form->FormNotesList()->isVisible());
    QCOMPARE(form->PopupMenuTray()->isVisible(), menu);
    // The menu is hidden so that a popup still showing does not carry into the next row.
    form->PopupMenuTray()->hide();
}

void TestSplash::notesListIsFreedWhenClosed()
{
    auto form = makeSplash();
    form->NotesList1Click();
    QPointer<TFormNotesList> first = form->FormNotesList();
    QVERIFY(first && first->isVisible());
    form->NotesList1Click();
    // A second click reuses the open list instead of making another one.
    QCOMPARE(form->FormNotesList(), first.data());

    first->close();
    // Closing deletes the list, and the form's pointer must then read null, so the next trigger
    // makes a fresh list.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(form->FormNotesList(), nullptr);

    form->findChild<QAction *>(QStringLiteral("NotesList1"))->trigger();
    QVERIFY(form->FormNotesList() && form->FormNotesList()->isVisible());
}

void TestSplash::settingsWindowIsKeptWhenClosed()
{
    auto form = makeSplash();
    form->findChild<QAction *>(QStringLiteral("MenuSettings2"))->trigger();
    QPointer<TFormSettings> settings = form->FormSettings();
    QVERIFY(settings && settings->isVisible());

    settings->close();
    // Deferred deletions are flushed to show that the closed settings window is kept, unlike the
    // notes list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(settings);
    QVERIFY(!settings->isVisible());

    deliver(*form, "PindraSettings");
    // The settings message shows the same window again instead of creating a new one.
    QCOMPARE(form->FormSettings(), settings.data());
    QVERIFY(settings->isVisible());
}

void TestSplash::aboutBoxFadesOut()
{
    auto form = makeSplash();
    // The form is hidden first, so the About action has to show it again.
    form->hide();
    form->findChild<QAction *>(QStringLiteral("About1"))->trigger();
    QVERIFY(form->isVisible());
    QCOMPARE(form->AlphaBlendValue(), 255);
    for (const char *name : {"LabelCopyright", "LabelURL", "LabelComments", "ButtonClose"})
        QVERIFY2(form->findChild<QWidget *>(QLatin1String(name))->isVisible(), name);

    auto *close = form->findChild<QPushButton *>(QStringLiteral("ButtonClose"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    // The fade has finished by the time the click returns: the value left is 3 and the form is
    // hidden.
    QCOMPARE(form->AlphaBlendValue(), 3);
    QVERIFY(form->isHidden());

    // Shown again, it starts from full opacity.
    form->About1Click();
    // Showing the about view again resets both the blend value and the window's opacity.
    QCOMPARE(form->AlphaBlendValue(), 255);
    QCOMPARE(form->windowOpacity(), 1.0);
}

void TestSplash::aboutLinks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QUrl>("url");
    // Each row pairs a label with the one address its click must open.
    QTest::newRow("homepage") << "LabelURL" << QUrl("https://velmoth.com/pindra");
    QTest::newRow("mail") << "LabelComments" << QUrl("mailto:pindra@velmoth.com?subject=Pindra");
}

void TestSplash::aboutLinks()
{
    QFETCH(QString, label);
    QFETCH(QUrl, url);

    auto form = makeSplash();
    form->About1Click();
    auto *link = form->findChild<QLabel *>(label);
    // A link is navy at rest and red while the pointer is over it.
    const QColor navy(0, 0, 128);
    QCOMPARE(link->palette().color(QPalette::WindowText), navy);
    QVERIFY(link->alignment().testFlag(Qt::AlignRight));
    // The right edge is checked at 387, inside the 400-pixel-wide form, which matches the right
    // alignment.
    QCOMPARE(link->geometry().right(), 387);

    // Enter and leave events are sent directly, so the colour changes without a real pointer.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(link, &enter);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    QCOMPARE(link->palette().color(QPalette::WindowText), navy);

    QTest::mouseClick(link, Qt::LeftButton);
    // The opener seam holds exactly this one address, so one click opens one link.
    QCOMPARE(m_openedUrls, QList<QUrl>{url});
}

QTEST_MAIN(TestSplash)
#include "tst_tray_splash.moc"
