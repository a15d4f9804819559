// The tray host's settings window: loading and storing the Custom note's format, the alarm sound
// and the options; its buttons, spin boxes, test sound and autostart entry.
#include "common/audio/Audio.h"
#include "common/gui/Beep.h"
#include "common/gui/MessageBox.h"
#include "common/paths/Paths.h"
#include "common/settings/IniFile.h"
#include "components/KestrixDialog.h"
#include "tests/support/HeldSoundOpens.h"
#include "tests/support/WavFixture.h"
#include "tray/AutostartEntry.h"
#include "tray/ColorChoice.h"
#include "tray/FontChoice.h"
#include "tray/FormSettings.h"
#include "tray/FormSplash.h"
#include "tray/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

using namespace pindra;

namespace {

// The section that holds the window's options.
const QString Configuration = QStringLiteral("Configuration");

QString SettingsFile()
{
    return GetSettingsFileName();
}

int NoteCount()
{
    // -999 tells a missing key apart from a counter reset to 0.
    return IniFile(SettingsFile()).ReadInteger(QStringLiteral("NoteCount"), QStringLiteral("Current"), -999);
}

void WriteKey(const QString &section, const QString &key, const QString &value)
{
    // Lets a test set values in the file before a window loads them.
    IniFile(SettingsFile()).WriteString(section, key, value);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one section of the settings file, in the order they stand.
QStringList SectionLines(const QString &section)
{
    QStringList lines;
    bool inSection = false;
    // Each header sets inSection, true only for an exact "[section]", so a later header ends it.
    // For "[Configuration]\nLog=0\n[Windows]\nX=1" and section Configuration, the result is
    // {"Log=0"}.
    for (const QString &line : QString::fromUtf8(ReadAll(SettingsFile())).split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            inSection = trimmed == u'[' + section + u']';
        else if (inSection)
            lines.append(trimmed);
    }
    return lines;
}

QStringList ShownTexts()
{
    QStringList texts;
    // The texts of all boxes shown in test mode since the last clear, in the order they were
    // shown.
    for (const MessageBox::Shown &shown : MessageBox::shownInTestMode())
        texts.append(shown.text);
    return texts;
}

} // namespace

// init clears the settings file, the autostart folder and the counters before each test; cleanup
// frees the audio output after it.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstOpeningShowsDefaults();
    void windowAsDesigned();
    void closingWays_data();
    void closingWays();
    void showingAgainDoesNotReload();
    void spinWrapRules_data();
    void spinWrapRules();
    void saveWritesTheElevenKeysInOrder_data();
    void saveWritesTheElevenKeysInOrder();
    void unwritableSettingsFileIsReported();
    void oversizedSettingsFileIsLeftAloneAndReported();
    void underlineIsPreviewedButNotStored();
    void fontAndColorDialogsCancelled();

    void testButtonWithoutFileBeeps_data();
    void testButtonWithoutFileBeeps();
    void testButtonPlaysAndStops();
    void hidingLeavesTheTestSoundPlaying();
    void testButtonShowsPlayAtTheEnd();
    void testButtonBeepsForUnplayableFile();
    void testButtonOpensTheFileOffTheUIThread();
    void missingFileLeavesPlayingSoundAlone();
    void outputThatCannotOpenIsReportedAtEachClick();

    void requestWhileWindowIsMadeOpensOne();
    void storedAutoRunWritesEntryAndCancelRemovesIt();
    void everyLoadSetsTheEntryToTheStoredValue_data();
    void everyLoadSetsTheEntryToTheStoredValue();
    void leavingWithoutSavingPutsTheEntryBack_data();
    void leavingWithoutSavingPutsTheEntryBack();
    void failedOkKeepsTheWindowOpen();
    void clickWritesAndRemovesAtOnce();
    void unwritableAutostartFolderIsReported();

private:
    std::unique_ptr<TFormSettings> makeWindow();
    template <typename T> T *control(TFormSettings &form, const char *name)
    {
        T *found = form.findChild<T *>(QLatin1String(name));
        // qFatal ends the whole run, so a missing or renamed control fails at once instead of
        // being dereferenced as null.
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QPlainTextEdit *memo(TFormSettings &form) { return control<QPlainTextEdit>(form, "MemoTest"); }
    QToolButton *testButton(TFormSettings &form)
    {
        return control<QToolButton>(form, "ToolButtonTestAlarmSound");
    }
    void clickTest(TFormSettings &form) { QTest::mouseClick(testButton(form), Qt::LeftButton); }
    // Clicks the test button and waits until the file it opens, if any, has come back.
    [[nodiscard]] bool clickTestAndSettle(TFormSettings &form)
    {
        clickTest(form);
        // Waits up to 10 s for the opening to end and returns false on timeout, which is why
        // callers must check the result.
        return QTest::qWaitFor([&] { return !form.TestSoundOpening(); }, 10000);
    }
    void click(TFormSettings &form, const char *name)
    {
        QTest::mouseClick(control<QAbstractButton>(form, name), Qt::LeftButton);
    }

    // Holds the two tone files for the whole run.
    QTemporaryDir m_folder;
    QString m_shortSound;
    QString m_longSound;
    int m_beeps = 0;
    // What the window's audio host reports; set only once BASS_Init has succeeded.
    bool m_audioInitialized = false;
    // Counts how often the window asked for an output to be opened.
    int m_audioInitCalls = 0;
    // What the colour dialog seam answers; empty stands for a cancelled dialog.
    std::optional<QColor> m_colorAnswer;
    // What the font dialog seam answers; empty stands for a cancelled dialog.
    std::optional<FontChoice> m_fontAnswer;
    // The choice the font dialog was started from, kept for underlineIsPreviewedButNotStored.
    std::optional<FontChoice> m_fontAsked;
};

void TestSettings::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_folder.isValid());
    m_shortSound = m_folder.filePath(QStringLiteral("short.wav"));
    m_longSound = m_folder.filePath(QStringLiteral("long.wav"));
    // 0.2 s: short enough to end by itself within a test.
    QVERIFY(WavFixture::writeToneWav(m_shortSound, 0.2));
    // 30 s: still playing when a test stops it.
    QVERIFY(WavFixture::writeToneWav(m_longSound, 30));
    // The seams are replaced once; the lambdas read the fields, so each test sets its answers
    // before it clicks.
    BeepSeam().replace([this] { ++m_beeps; });
    ColorDialogSeam().replace([this](const QColor &, QWidget *) { return m_colorAnswer; });
    FontDialogSeam().replace([this](const FontChoice &initial, QWidget *) {
        m_fontAsked = initial;
        return m_fontAnswer;
    });
}

void TestSettings::init()
{
    // Turned on and cleared for every test, so the list of shown boxes holds only this test's
    // boxes.
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    // Some tests put a folder in the file's place to block writes, so both a file and an empty
    // folder at that path are removed.
    QFile::remove(SettingsFile());
    QDir().rmdir(SettingsFile());
    const QString autostartFolder = QFileInfo(AutostartEntryPath()).path();
    // Removed both as a folder and as a file, since unwritableAutostartFolderIsReported puts a
    // file in the folder's place.
    QDir(autostartFolder).removeRecursively();
    QFile::remove(autostartFolder);
    m_beeps = 0;
    m_audioInitCalls = 0;
    m_colorAnswer.reset();
    m_fontAnswer.reset();
    m_fontAsked.reset();
}

void TestSettings::cleanup()
{
    // Releases the output and its streams; with m_audioInitialized false, the next window must ask
    // for the output again.
    BASS_Free(); // whatever a test left playing
    m_audioInitialized = false;
    // Undoes the missing driver named by outputThatCannotOpenIsReportedAtEachClick.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

std::unique_ptr<TFormSettings> TestSettings::makeWindow()
{
    // The first lambda answers whether an output is open, the second opens one; tests read
    // m_audioInitCalls to see whether the window asked.
    SettingsAudioHost audio{[this] { return m_audioInitialized; },
                            [this] {
                                ++m_audioInitCalls;
                                // A failed init leaves m_audioInitialized false, so the window's
                                // next request calls this again.
                                if (BASS_Init(1, 44100, 0, nullptr, nullptr)) {
                                    BASS_Start();
                                    m_audioInitialized = true;
                                }
                            }};
    return std::make_unique<TFormSettings>(std::move(audio));
}

void TestSettings::firstOpeningShowsDefaults()
{
    WriteKey(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("4"));
    auto form = makeWindow();

    QVERIFY(control<QCheckBox>(*form, "CheckBoxLog")->isChecked());
    QVERIFY(!control<QCheckBox>(*form, "CheckBoxStartup")->isChecked());
    // The Custom note's default background when nothing is stored.
    QCOMPARE(memo(*form)->palette().color(QPalette::Base), QColor(255, 0, 128));
    QCOMPARE(memo(*form)->palette().color(QPalette::Text), QColor(Qt::black));
    const QFont font = memo(*form)->font();
    QCOMPARE(font.family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(font.pointSize(), 10);
    QVERIFY(font.bold());
    QVERIFY(!font.italic());
    QCOMPARE(memo(*form)->toPlainText(), QStringLiteral("Quick brown foxes..."));
    QCOMPARE(control<QLineEdit>(*form, "EditAlertFile")->text(), QStringLiteral("alarm.wav"));
    // The default fade-out time is 1 h 30 min.
    QCOMPARE(control<TSpinEdit>(*form, "SpinEditH")->Value(), 1);
    QCOMPARE(control<TSpinEdit>(*form, "SpinEditM")->Value(), 30);

    QCOMPARE(NoteCount(), 0);
    // Loading resets the counter but writes no option key.
    QVERIFY2(SectionLines(Configuration).isEmpty(), "loading stores nothing");
    // AutoRun is off by default, so loading creates no autostart entry.
    QVERIFY(!QFileInfo::exists(AutostartEntryPath()));
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

void TestSettings::windowAsDesigned()
{
    auto form = makeWindow();
    QCOMPARE(form->objectName(), QStringLiteral("FormSettings"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Pindra Settings"));
    QCOMPARE(form->size(), QSize(409, 324));
    // Equal limits: the window cannot be resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!form->windowIcon().isNull());

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // On showing, focus starts in the hours box.
    QCOMPARE(form->focusWidget(), control<QWidget>(*form, "SpinEditH"));

    // Hints lose their markers to line breaks; hints without a marker stay as they are.
    QCOMPARE(control<QWidget>(*form, "SpinEditH")->toolTip(), QStringLiteral("Note fade out time:\nHours"));
    QCOMPARE(control<QWidget>(*form, "MemoTest")->toolTip(), QStringLiteral("Preview of the custom\nnote"));
    QCOMPARE(control<QWidget>(*form, "CheckBoxStartup")->toolTip(),
             QStringLiteral("Start the Tray Application automatically\nwhen you log in"));
    QCOMPARE(control<QWidget>(*form, "ButtonCancel")->toolTip(),
             QStringLiteral("Don't save changes and close"));
    QCOMPARE(testButton(*form)->toolTip(), QStringLiteral("Play"));
    // No hint anywhere keeps the marker.
    for (QWidget *widget : form->findChildren<QWidget *>())
        QVERIFY2(!widget->toolTip().contains(QStringLiteral("/n/n")), qPrintable(widget->objectName()));

    // The sound file dialog is the one set up for audio files.
    QCOMPARE(control<TKestrixDialog>(*form, "KestrixDialog1")->DialogGUID(),
             QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609D}"));

    auto *startup = control<QCheckBox>(*form, "CheckBoxStartup");
    QVERIFY(startup->isVisible() && startup->isEnabled());
    QCOMPARE(startup->text(), QStringLiteral("Start automatically when I log in"));

    // Whatever family stands in for Tahoma, captions are not cut off and the label ends before the box.
    for (QWidget *caption : form->findChildren<QWidget *>()) {
        // Only labels, check boxes and push buttons are checked; each must be at least as wide as
        // its text needs.
        if (qobject_cast<QLabel *>(caption) || qobject_cast<QCheckBox *>(caption) ||
            qobject_cast<QPushButton *>(caption))
            QVERIFY2(caption->sizeHint().width() <= caption->width(), qPrintable(caption->objectName()));
    }
    // The hours label ends before the hours box begins, so the two do not overlap.
    QVERIFY(control<QWidget>(*form, "Label4")->geometry().right() <
            control<QWidget>(*form, "SpinEditH")->x());
    // The test button fits its bar and is not pushed into an overflow menu.
    QVERIFY(testButton(*form)->isVisible());
    // The button's rectangle lies wholly inside its parent's.
    QVERIFY(
        QRect(QPoint(), testButton(*form)->parentWidget()->size()).contains(testButton(*form)->geometry()));
    // The icon size is fixed at 15 by 15.
    QCOMPARE(testButton(*form)->iconSize(), QSize(15, 15));
    QCOMPARE(testButton(*form)->accessibleName(), QStringLiteral("Play"));
    QCOMPARE(control<QWidget>(*form, "SpinEditH")->accessibleName(), QStringLiteral("Hours"));
    QCOMPARE(control<QWidget>(*form, "SpinEditM")->accessibleName(), QStringLiteral("Minutes"));
    QCOMPARE(memo(*form)->accessibleName(), QStringLiteral("Preview of the custom note"));

    // Tab walks the controls from top to bottom.
    const QStringList expected{"ButtonSpecify1",
                               "Button2",
                               "MemoTest",
                               "SpinEditH",
                               "SpinEditM",
                               "EditAlertFile",
                               "ToolButtonTestAlarmSound",
                               "ButtonSel",
                               "CheckBoxLog",
                               "CheckBoxStartup",
                               "ButtonApply",
                               "ButtonOk",
                               "ButtonCancel"};
    QStringList order;
    QWidget *widget = control<QWidget>(*form, "ButtonSpecify1");
    while (order.size() < expected.size()) {
        // Widgets not in the list are skipped, and a name is added only once, so when the chain
        // wraps round the order stays as it was.
        if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    }
    QCOMPARE(order, expected);
}

void TestSettings::closingWays_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("focus"); // where Esc is pressed
    // True in every row: each way of closing reloads.
    QTest::addColumn<bool>("reloads");
    QTest::newRow("Cancel") << "ButtonCancel"
                            << "" << true;
    QTest::newRow("Esc in a spin box") << "Esc"
                                       << "SpinEditH" << true;
    QTest::newRow("Esc in the preview") << "Esc"
                                        << "MemoTest" << true;
    QTest::newRow("Esc in the file box") << "Esc"
                                         << "EditAlertFile" << true;
    QTest::newRow("close box") << "close"
                               << "" << true;
}

// A stored colour, then a new one chosen but not saved: Cancel, Esc and the close box put the stored
// one back and start the note counter again.
void TestSettings::closingWays()
{
    QFETCH(QString, how);
    QFETCH(QString, focus);
    QFETCH(bool, reloads);
    // 255 holds red in the low byte, so the preview starts red.
    WriteKey(Configuration, QStringLiteral("CustomColor"), QStringLiteral("255"));
    auto form = makeWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(memo(*form)->palette().color(QPalette::Base), QColor(Qt::red));
    // The seam answers green, so clicking ButtonSpecify1 changes the preview without storing
    // anything.
    m_colorAnswer = QColor(Qt::green);
    click(*form, "ButtonSpecify1");
    QCOMPARE(memo(*form)->palette().color(QPalette::Base), QColor(Qt::green));
    // Set after the window is made, so a reset caused by closing shows as 0.
    WriteKey(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("3"));

    if (how == QLatin1String("Esc"))
        QTest::keyClick(control<QWidget>(*form, qPrintable(focus)), Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        QVERIFY(form->close());
    else
        click(*form, qPrintable(how));

    QVERIFY(form->isHidden());
    QCOMPARE(memo(*form)->palette().color(QPalette::Base), reloads ? QColor(Qt::red) : QColor(Qt::green));
    // The reload on closing resets the counter from 3 to 0.
    QCOMPARE(NoteCount(), reloads ? 0 : 3);
    // Closing writes nothing: only the key the test stored is there.
    QCOMPARE(SectionLines(Configuration), QStringList{QStringLiteral("CustomColor=255")});
}

void TestSettings::showingAgainDoesNotReload()
{
    auto form = makeWindow();
    form->show();
    // A change typed in, then hidden without saving or cancelling.
    control<QLineEdit>(*form, "EditAlertFile")->setText(QStringLiteral("typed.wav"));
    form->hide();
    // The stored values change while the window is hidden.
    WriteKey(Configuration, QStringLiteral("AlertFile"), QStringLiteral("stored.wav"));
    WriteKey(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("2"));
    form->show();
    // Showing again keeps what was typed rather than loading the file.
    QCOMPARE(control<QLineEdit>(*form, "EditAlertFile")->text(), QStringLiteral("typed.wav"));
    // The counter is not reset either.
    QCOMPARE(NoteCount(), 2);
}

void TestSettings::spinWrapRules_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("stored"); // the value in the file; empty: none
    QTest::addColumn<int>("steps");      // arrow key presses after loading, up positive
    QTest::addColumn<int>("expected");

    // Minutes wrap both ways: 0 down to 59, 59 up to 0, and 1 down twice gives 0 and then 59.
    QTest::newRow("minutes down from 0") << "M"
                                         << "0" << -1 << 59;
    QTest::newRow("minutes up from 59") << "M"
                                        << "59" << 1 << 0;
    QTest::newRow("minutes down from 1 twice") << "M"
                                               << "1" << -2 << 59;
    // Hours wrap below 0 to 23 but go up past 23 to at most 168.
    QTest::newRow("hours down from 0") << "H"
                                       << "0" << -1 << 23;
    QTest::newRow("hours up from 23: no wrap") << "H"
                                               << "23" << 1 << 24;
    QTest::newRow("hours stop at 168") << "H"
                                       << "168" << 1 << 168;
    // A stored minute below 0 loads as 59, one above 59 loads as 0, and text that is no number
    // loads the default 30.
    QTest::newRow("stored minutes -1") << "M"
                                       << "-1" << 0 << 59;
    QTest::newRow("stored minutes -40") << "M"
                                        << "-40" << 0 << 59;
    QTest::newRow("stored minutes 60") << "M"
                                       << "60" << 0 << 0;
    QTest::newRow("stored minutes 61") << "M"
                                       << "61" << 0 << 0;
    QTest::newRow("stored minutes 1000") << "M"
                                         << "1000" << 0 << 0;
    QTest::newRow("stored minutes 59") << "M"
                                       << "59" << 0 << 59;
    QTest::newRow("stored minutes not a number") << "M"
                                                 << "half" << 0 << 30;
    // A stored hour of -1 loads as 23 and 500 is capped at 168; "0x10" is read as hexadecimal 16.
    QTest::newRow("stored hours -1") << "H"
                                     << "-1" << 0 << 23;
    QTest::newRow("stored hours 500") << "H"
                                      << "500" << 0 << 168;
    QTest::newRow("stored hours 0") << "H"
                                    << "0" << 0 << 0;
    QTest::newRow("stored hours in hexadecimal") << "H"
                                                 << "0x10" << 0 << 16;
}

void TestSettings::spinWrapRules()
{
    QFETCH(QString, spin);
    QFETCH(QString, stored);
    QFETCH(int, steps);
    QFETCH(int, expected);
    WriteKey(Configuration, spin == u'H' ? QStringLiteral("CustomHours") : QStringLiteral("CustomMinutes"),
             stored);

    auto form = makeWindow();
    auto *spinEdit = control<TSpinEdit>(*form, spin == u'H' ? "SpinEditH" : "SpinEditM");
    form->show();
    // steps is 0 for the rows that only test loading.
    for (int step = 0; step < std::abs(steps); ++step)
        QTest::keyClick(spinEdit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(spinEdit->Value(), expected);
    // The text shown follows the value after it has wrapped.
    QCOMPARE(spinEdit->text(), QString::number(expected));
}

void TestSettings::saveWritesTheElevenKeysInOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("Apply") << "ButtonApply" << true;
    QTest::newRow("OK") << "ButtonOk" << false;
}

void TestSettings::saveWritesTheElevenKeysInOrder()
{
    QFETCH(QString, button);
    QFETCH(bool, staysOpen);
    // A key of another section and an unknown key in Configuration must both survive the save.
    WriteKey(QStringLiteral("Windows"), QStringLiteral("Notes List Left"), QStringLiteral("12"));
    WriteKey(Configuration, QStringLiteral("Someone Else's"), QStringLiteral("kept"));
    auto form = makeWindow();
    form->show();

    // Stored as 5649426, i.e. 0x563412, with red in the low byte.
    m_colorAnswer = QColor(0x12, 0x34, 0x56);
    click(*form, "ButtonSpecify1");
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    font.setItalic(true);
    // Blue is stored as 16711680, i.e. 0xFF0000, in the same byte order.
    m_fontAnswer = FontChoice{font, QColor(0, 0, 255)};
    click(*form, "Button2");
    // Log is on by default, so this click stores Log=0.
    click(*form, "CheckBoxLog");
    control<QLineEdit>(*form, "EditAlertFile")->setText(QStringLiteral("/sounds/bell.ogg"));
    control<TSpinEdit>(*form, "SpinEditH")->setValue(5);
    control<TSpinEdit>(*form, "SpinEditM")->setValue(7);
    WriteKey(QStringLiteral("NoteCount"), QStringLiteral("Current"), QStringLiteral("2"));

    click(*form, qPrintable(button));
    QCOMPARE(form->isVisible(), staysOpen);
    // The unknown key stays first, and the eleven keys follow in a fixed order.
    QCOMPARE(SectionLines(Configuration),
             QStringList({"Someone Else's=kept", "Log=0", "AutoRun=0", "CustomColor=5649426",
                          "CustomFontSize=12", "CustomFontColor=16711680", "CustomFont=DejaVu Sans",
                          "CustomFontBold=0", "CustomFontItalic=1", "AlertFile=/sounds/bell.ogg",
                          "CustomHours=5", "CustomMinutes=7"}));
    QCOMPARE(SectionLines(QStringLiteral("Windows")), QStringList{"Notes List Left=12"});
    QCOMPARE(NoteCount(), 2); // saving leaves the counter alone
    // AutoRun=0 was saved, so there is no entry.
    QVERIFY(!QFileInfo::exists(AutostartEntryPath()));
}

void TestSettings::unwritableSettingsFileIsReported()
{
    auto form = makeWindow();
    // Blocked only after the window is made, so loading still worked.
    QVERIFY(QFile::remove(SettingsFile()));
    QVERIFY(QDir().mkdir(SettingsFile())); // a folder in the file's place refuses writes even to root
    const QString error = QStringLiteral("Unable to write to ") + SettingsFile();

    click(*form, "ButtonApply");
    click(*form, "ButtonApply");
    QCOMPARE(ShownTexts(), QStringList({error, error})); // each attempt of the user's is answered

    // Cancel still puts the defaults back although the counter cannot be reset.
    MessageBox::clearShown();
    control<QLineEdit>(*form, "EditAlertFile")->setText(QStringLiteral("typed.wav"));
    click(*form, "ButtonCancel");
    // One box: the reload on Cancel could not reset the counter.
    QCOMPARE(ShownTexts(), QStringList{error});
    // Cancel brings back the default file name.
    QCOMPARE(control<QLineEdit>(*form, "EditAlertFile")->text(), QStringLiteral("alarm.wav"));
}

// A file beyond any settings file's size is not ours: the window shows the defaults, and every write
// says why it is refused instead of replacing the file.
void TestSettings::oversizedSettingsFileIsLeftAloneAndReported()
{
    const QByteArray head("[Configuration]\nCustomColor=255\n");
    {
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
        // 5 MiB, far beyond a settings file's size.
        QVERIFY(file.resize(5 * 1024 * 1024)); // sparse: costs no disk space
    }
    const QString error =
        QStringLiteral("Unable to write to %1: the file is too large to be a settings file.")
            .arg(SettingsFile());

    auto form = makeWindow();
    // The stored colour 255 is ignored: the default is shown.
    QCOMPARE(memo(*form)->palette().color(QPalette::Base), QColor(255, 0, 128));
    QCOMPARE(ShownTexts(), QStringList{error}); // the counter could not be reset

    MessageBox::clearShown();
    click(*form, "ButtonApply");
    click(*form, "ButtonOk");
    QCOMPARE(ShownTexts(), QStringList({error, error}));
    // Neither Apply nor OK changed the file's size or its first bytes.
    QCOMPARE(QFileInfo(SettingsFile()).size(), 5 * 1024 * 1024);
    QCOMPARE(ReadAll(SettingsFile()).left(head.size()), head);
}

void TestSettings::underlineIsPreviewedButNotStored()
{
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    // Underline and strike-out are chosen along with face, size, bold and colour.
    m_fontAnswer = FontChoice{chosen, QColor(10, 20, 30)};
    {
        auto form = makeWindow();
        click(*form, "Button2");
        // The dialog started from the preview's font and colour.
        QVERIFY(m_fontAsked);
        QCOMPARE(m_fontAsked->font.family(), QStringLiteral("Comic Sans MS"));
        QCOMPARE(m_fontAsked->color, QColor(Qt::black));
        const QFont shown = memo(*form)->font();
        // The preview shows underline and strike-out.
        QVERIFY(shown.underline());
        QVERIFY(shown.strikeOut());
        QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(memo(*form)->palette().color(QPalette::Text), QColor(10, 20, 30));
        click(*form, "ButtonOk");
    }
    // No stored key mentions underline or strike-out.
    for (const QString &line : SectionLines(Configuration))
        QVERIFY2(!line.contains(QStringLiteral("Underline"), Qt::CaseInsensitive) &&
                     !line.contains(QStringLiteral("Strike"), Qt::CaseInsensitive),
                 qPrintable(line));

    // The next run of the host shows what was stored: the face and bold, no underline.
    auto again = makeWindow();
    // A fresh window loads only from the file.
    const QFont shown = memo(*again)->font();
    QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(shown.pointSize(), 14);
    QVERIFY(shown.bold());
    QVERIFY(!shown.underline());
    QVERIFY(!shown.strikeOut());
    QCOMPARE(memo(*again)->palette().color(QPalette::Text), QColor(10, 20, 30));
}

void TestSettings::fontAndColorDialogsCancelled()
{
    auto form = makeWindow();
    // Both answers were reset in init, so both dialogs count as cancelled.
    const QFont before = memo(*form)->font();
    const QPalette palette = memo(*form)->palette();
    click(*form, "ButtonSpecify1");
    click(*form, "Button2");
    // The preview's font and colours are unchanged.
    QCOMPARE(memo(*form)->font(), before);
    QCOMPARE(memo(*form)->palette().color(QPalette::Base), palette.color(QPalette::Base));
    QCOMPARE(memo(*form)->palette().color(QPalette::Text), palette.color(QPalette::Text));
}

void TestSettings::testButtonWithoutFileBeeps_data()
{
    QTest::addColumn<QString>("path");
    // No file, an empty name, a folder and the relative default; none of them can be played.
    QTest::newRow("missing") << "/nonexistent/alarm.wav";
    QTest::newRow("empty") << "";
    QTest::newRow("a folder") << QDir::tempPath();
    QTest::newRow("the default, relative and missing") << "alarm.wav";
}

void TestSettings::testButtonWithoutFileBeeps()
{
    QFETCH(QString, path);
    auto form = makeWindow();
    control<QLineEdit>(*form, "EditAlertFile")->setText(path);
    clickTest(*form);
    // One beep for one click.
    QCOMPARE(m_beeps, 1);
    // The button stays at Play.
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
    QCOMPARE(m_audioInitCalls, 0); // no output is opened for nothing
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

void TestSettings::testButtonPlaysAndStops()
{
    auto form = makeWindow();
    control<QLineEdit>(*form, "EditAlertFile")->setText(m_longSound);
    QVERIFY(clickTestAndSettle(*form));
    // While the sound plays, the button shows Stop and is named Stop.
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
    QCOMPARE(testButton(*form)->accessibleName(), QStringLiteral("Stop"));
    // The first play opens the output once.
    QCOMPARE(m_audioInitCalls, 1);

    clickTest(*form);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
    QCOMPARE(testButton(*form)->accessibleName(), QStringLiteral("Play"));

    // The stopped stream is gone, so the next click plays afresh; the output stays open.
    QVERIFY(clickTestAndSettle(*form));
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
    clickTest(*form);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
    // Playing again uses the output that is already open.
    QCOMPARE(m_audioInitCalls, 1);
    // No beep while a file plays.
    QCOMPARE(m_beeps, 0);
}

void TestSettings::hidingLeavesTheTestSoundPlaying()
{
    auto form = makeWindow();
    form->show();
    control<QLineEdit>(*form, "EditAlertFile")->setText(m_longSound);
    QVERIFY(clickTestAndSettle(*form));
    // OK hides the window but does not stop the sound.
    click(*form, "ButtonOk");
    QVERIFY(form->isHidden());
    form->show();
    // Shown again, the button still shows Stop.
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
    clickTest(*form); // stops what still plays, rather than starting anew
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
}

void TestSettings::testButtonShowsPlayAtTheEnd()
{
    auto form = makeWindow();
    control<QLineEdit>(*form, "EditAlertFile")->setText(m_shortSound);
    // The short tone ends by itself and the button goes back to Play without a click; the second
    // round shows that it can start again.
    for (int round = 0; round < 2; ++round) {
        clickTest(*form);
        QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
        // Polls until the end of the tone is reported.
        QTRY_COMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
        QCOMPARE(testButton(*form)->accessibleName(), QStringLiteral("Play"));
    }
    QCOMPARE(m_beeps, 0);
}

// The start fails: the beep, and the button shows Play again, ready for the next try.
void TestSettings::testButtonBeepsForUnplayableFile()
{
    const QString garbage = m_folder.filePath(QStringLiteral("garbage.wav"));
    // Bytes that are not a sound file at all.
    QVERIFY(WavFixture::writeBytes(garbage, "this is not a sound file at all"));
    auto form = makeWindow();
    control<QLineEdit>(*form, "EditAlertFile")->setText(garbage);
    for (int click = 1; click <= 2; ++click) {
        // The open finishes and fails; each click beeps once.
        QVERIFY(clickTestAndSettle(*form));
        QCOMPARE(m_beeps, click);
        // After the failure the button is back at Play.
        QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
        QCOMPARE(testButton(*form)->accessibleName(), QStringLiteral("Play"));
    }
    // Only a beep, no message box.
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

// While the file is being opened the window answers: a second click stops the sound before it
// starts, and the next one opens the file again.
void TestSettings::testButtonOpensTheFileOffTheUIThread()
{
    // Opens are held, so the window can be checked while a file is still being opened.
    HeldSoundOpens opens(true);
    auto form = makeWindow();
    control<QLineEdit>(*form, "EditAlertFile")->setText(m_longSound);
    clickTest(*form);
    QVERIFY(opens.waitUntilHolding());
    // While the file is still opening, the button already shows Stop.
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
    QVERIFY(form->TestSoundOpening());

    // A second click during the opening goes back to Play and ends the opening state.
    clickTest(*form);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
    QVERIFY(!form->TestSoundOpening());
    opens.release();
    // Waits until no opening thread runs, then delivers what it posted; the late result must not
    // turn the button back to Stop.
    QTRY_COMPARE(SoundFileOpener::runningThreads(), 0);
    QCoreApplication::processEvents(); // whatever the ended thread posted is delivered by now
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));

    QVERIFY(clickTestAndSettle(*form));
    // The cancelled open and this one make two.
    QCOMPARE(opens.opens(), 2);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
    clickTest(*form); // it plays, so this click stops it
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
    QCOMPARE(m_beeps, 0);
}

void TestSettings::missingFileLeavesPlayingSoundAlone()
{
    auto form = makeWindow();
    auto *edit = control<QLineEdit>(*form, "EditAlertFile");
    edit->setText(m_longSound);
    QVERIFY(clickTestAndSettle(*form));
    edit->setText(QStringLiteral("/nonexistent/alarm.wav"));
    // With the path missing, the click beeps and shows Play.
    clickTest(*form);
    QCOMPARE(m_beeps, 1);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));

    // The sound played on: with the path back, the next click stops it instead of starting one.
    edit->setText(m_longSound);
    clickTest(*form);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::PlayImage));
    // Only this click starts a new sound, since the earlier one has now been stopped.
    clickTest(*form);
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
}

// Through the host's own window, which owns the output and its warning.
void TestSettings::outputThatCannotOpenIsReportedAtEachClick()
{
    // A driver that does not exist, so the output cannot be opened; cleanup sets the dummy driver
    // back.
    qputenv("SDL_AUDIODRIVER", "pindra-no-such-driver");
    TFormSplash host;
    // The host makes the window through its menu item, with its own audio and its own warning.
    host.findChild<QAction *>(QStringLiteral("MenuSettings2"))->trigger();
    TFormSettings *form = host.FormSettings();
    QVERIFY(form);
    // Clears any box shown while the window was made.
    MessageBox::clearShown();
    control<QLineEdit>(*form, "EditAlertFile")->setText(m_longSound);
    const QString error = QStringLiteral("Error initializing bass.dll version 2.4.");
    QVERIFY(clickTestAndSettle(*form));
    QCOMPARE(ShownTexts(), QStringList{error});
    QVERIFY(clickTestAndSettle(*form));
    QCOMPARE(ShownTexts(), QStringList({error, error}));
    // Two failed clicks leave the host without an output.
    QVERIFY(!host.AudioInitialized());

    // Once an output can be opened the next click plays.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QVERIFY(clickTestAndSettle(*form));
    // The click that succeeds shows no further box.
    QCOMPARE(ShownTexts().size(), 2);
    QVERIFY(host.AudioInitialized());
    QCOMPARE(form->TestSoundImageIndex(), int(TFormSettings::StopImage));
}

// Making the window shows a box when the counter cannot be reset; a request that arrives while
// that box is open neither makes a second window nor a second box.
void TestSettings::requestWhileWindowIsMadeOpensOne()
{
    TFormSplash host;
    QVERIFY(QFile::remove(SettingsFile()));
    // Blocked, so making the window shows a box for the counter.
    QVERIFY(QDir().mkdir(SettingsFile()));
    int boxes = 0;
    // Answers every box; while the first box is up, it asks for the window again.
    ScopedSeam<MessageBoxAnswer> answer(MessageBoxSeam(), [&](const MessageBoxRequest &) {
        if (++boxes == 1)
            host.MenuSettings2Click();
        return QMessageBox::Ok;
    });
    host.MenuSettings2Click();
    // The request made during the box showed no box of its own.
    QCOMPARE(boxes, 1);
    QPointer<TFormSettings> form = host.FormSettings();
    QVERIFY(form && form->isVisible());
    host.MenuSettings2Click();
    // A later request shows the same window.
    QCOMPARE(host.FormSettings(), form.data());
    QCOMPARE(boxes, 1);
}

void TestSettings::storedAutoRunWritesEntryAndCancelRemovesIt()
{
    // With AutoRun=1 stored, making the window writes the entry for this test program.
    WriteKey(Configuration, QStringLiteral("AutoRun"), QStringLiteral("1"));
    auto form = makeWindow();
    QVERIFY(control<QCheckBox>(*form, "CheckBoxStartup")->isChecked());
    QCOMPARE(ReadAll(AutostartEntryPath()), AutostartEntryContent(QCoreApplication::applicationFilePath()));
    // The Exec line quotes the program path.
    QVERIFY(ReadAll(AutostartEntryPath())
                .contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));

    form->show();
    // The stored value changes to 0 while the window is open; the reload on Cancel removes the
    // entry.
    WriteKey(Configuration, QStringLiteral("AutoRun"), QStringLiteral("0"));
    click(*form, "ButtonCancel");
    QVERIFY(!control<QCheckBox>(*form, "CheckBoxStartup")->isChecked());
    QVERIFY(!QFileInfo::exists(AutostartEntryPath()));
    // Removing the entry shows no box.
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

// Every load makes the entry say what AutoRun says, even when the check box does not change.
void TestSettings::everyLoadSetsTheEntryToTheStoredValue_data()
{
    QTest::addColumn<QString>("autoRun");
    QTest::newRow("stored 0, an entry left behind") << "0";
    QTest::newRow("stored 1, an entry for another program") << "1";
}

void TestSettings::everyLoadSetsTheEntryToTheStoredValue()
{
    QFETCH(QString, autoRun);
    WriteKey(Configuration, QStringLiteral("AutoRun"), autoRun);
    auto form = makeWindow();
    // Replaces the entry with one for another program; an empty string means the write worked.
    QCOMPARE(WriteAutostartEntry(QStringLiteral("/elsewhere/Lumora")), QString());
    click(*form, "ButtonCancel");
    // After the reload the entry is rewritten for this program or removed, whichever AutoRun says.
    if (autoRun == QLatin1String("1"))
        QCOMPARE(ReadAll(AutostartEntryPath()),
                 AutostartEntryContent(QCoreApplication::applicationFilePath()));
    else
        QVERIFY(!QFileInfo::exists(AutostartEntryPath()));
}

// A click changes the entry at once; leaving without OK or Apply puts the stored state back, so the
// host never starts at log-in while its setting says no (or the other way round).
void TestSettings::leavingWithoutSavingPutsTheEntryBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("storedAutoRun");
    // Eight rows: four ways of leaving, each with AutoRun stored as 0 and as 1.
    for (const bool stored : {false, true}) {
        const char *suffix = stored ? ", stored 1" : ", stored 0";
        QTest::addRow("Cancel%s", suffix) << "ButtonCancel" << stored;
        QTest::addRow("Esc%s", suffix) << "Esc" << stored;
        QTest::addRow("close box%s", suffix) << "close" << stored;
        // The window is destroyed, as it is when the host ends.
        QTest::addRow("host ends%s", suffix) << "destroy" << stored;
    }
}

void TestSettings::leavingWithoutSavingPutsTheEntryBack()
{
    QFETCH(QString, how);
    QFETCH(bool, storedAutoRun);
    WriteKey(Configuration, QStringLiteral("AutoRun"),
             storedAutoRun ? QStringLiteral("1") : QStringLiteral("0"));
    auto form = makeWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    click(*form, "CheckBoxStartup");
    // The click writes or removes the entry at once.
    QCOMPARE(QFileInfo::exists(AutostartEntryPath()), !storedAutoRun);

    if (how == QLatin1String("Esc"))
        QTest::keyClick(control<QWidget>(*form, "EditAlertFile"), Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        QVERIFY(form->close());
    else if (how == QLatin1String("destroy"))
        form.reset();
    else
        click(*form, qPrintable(how));

    // After leaving, the entry and the stored key both match the original value.
    QCOMPARE(QFileInfo::exists(AutostartEntryPath()), storedAutoRun);
    QCOMPARE(SectionLines(Configuration).contains(QStringLiteral("AutoRun=1")), storedAutoRun);
    // The check box can only be checked while the window still exists.
    if (form)
        QCOMPARE(control<QCheckBox>(*form, "CheckBoxStartup")->isChecked(), storedAutoRun);
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

// OK whose save fails tells the user and keeps the window open with the values they chose.
void TestSettings::failedOkKeepsTheWindowOpen()
{
    auto form = makeWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    control<QLineEdit>(*form, "EditAlertFile")->setText(QStringLiteral("typed.wav"));
    click(*form, "CheckBoxStartup");
    // Blocked after the changes, so only the OK fails.
    QVERIFY(QFile::remove(SettingsFile()));
    QVERIFY(QDir().mkdir(SettingsFile()));

    click(*form, "ButtonOk");
    // The failed save shows exactly one box.
    QCOMPARE(ShownTexts(), QStringList{QStringLiteral("Unable to write to ") + SettingsFile()});
    QVERIFY(form->isVisible());
    QCOMPARE(control<QLineEdit>(*form, "EditAlertFile")->text(), QStringLiteral("typed.wav"));
    // The click on the check box is kept as well.
    QVERIFY(control<QCheckBox>(*form, "CheckBoxStartup")->isChecked());
    // Unblocked, so the next OK can save.
    QVERIFY(QDir().rmdir(SettingsFile()));

    // Once the file can be written, the same OK stores the values and closes.
    click(*form, "ButtonOk");
    QVERIFY(form->isHidden());
    QVERIFY(SectionLines(Configuration).contains(QStringLiteral("AlertFile=typed.wav")));
    QVERIFY(SectionLines(Configuration).contains(QStringLiteral("AutoRun=1")));
    QVERIFY(QFileInfo::exists(AutostartEntryPath()));
}

void TestSettings::clickWritesAndRemovesAtOnce()
{
    auto form = makeWindow();
    form->show();
    // The click writes the entry at once but stores nothing.
    click(*form, "CheckBoxStartup");
    QCOMPARE(ReadAll(AutostartEntryPath()), AutostartEntryContent(QCoreApplication::applicationFilePath()));
    QVERIFY2(SectionLines(Configuration).isEmpty(), "the click stores nothing");

    click(*form, "CheckBoxStartup");
    QVERIFY(!QFileInfo::exists(AutostartEntryPath()));

    click(*form, "CheckBoxStartup");
    // OK stores AutoRun=1 and keeps the entry.
    click(*form, "ButtonOk");
    QVERIFY(SectionLines(Configuration).contains(QStringLiteral("AutoRun=1")));
    QVERIFY(QFileInfo::exists(AutostartEntryPath()));
}

void TestSettings::unwritableAutostartFolderIsReported()
{
    const QString folder = QFileInfo(AutostartEntryPath()).path();
    // Makes only the parent folder; the autostart folder's own place is taken by a file.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder); // a file in the folder's place
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    WriteKey(Configuration, QStringLiteral("AutoRun"), QStringLiteral("1"));
    auto form = makeWindow();
    const QString error = QStringLiteral("Unable to write to ") + AutostartEntryPath();
    // Loading AutoRun=1 tries to write the entry and shows one warning box.
    QCOMPARE(MessageBox::shownInTestMode().size(), 1);
    QCOMPARE(MessageBox::shownInTestMode().at(0).icon, QMessageBox::Warning);
    QCOMPARE(ShownTexts(), QStringList{error});

    // The window works on; a click that asks for the entry again is answered again.
    click(*form, "CheckBoxStartup");
    click(*form, "CheckBoxStartup");
    QCOMPARE(ShownTexts(), QStringList({error, error}));
    // The blocker is removed.
    QVERIFY(QFile::remove(folder));
}

QTEST_MAIN(TestSettings)
#include "tst_tray_settings.moc"
