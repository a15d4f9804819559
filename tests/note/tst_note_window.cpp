// The note window: its types, its clock and transparency, the ways it ends, and its settings.
#include "NoteFixture.h"
#include "common/settings/ColorRef.h"
#include "note/AgeSlider.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace pindra;

using namespace note_test;

// Qt Test calls init before every slot below, so each test starts right after ResetFolders.
class TestNoteWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void newNoteStartsAtItsLifetime_data();
    void newNoteStartsAtItsLifetime();
    void yellowNoteEndsAfterItsLastSecond();
    void sliderPositionSetsTransparency();
    void sliderDraggedToItsEndEndsTheNote();
    void alarmModeKeepsTheNoteAtItsEnd();
    void trashingFadesInOneEvent_data();
    void trashingFadesInOneEvent();
    void trashingStopsTheCountdown();
    void closedByTheDesktopEndsWithoutFade();
    void unknownDefaultTypeKeepsTheDesignClock_data();
    void unknownDefaultTypeKeepsTheDesignClock();
    void customWithoutLifetimeResetsTheClock();
    void customLookAndSizeCarryOver();
    void customClickWithoutTypeOnlyPressesIt();
    void pressedTypeClickReleasesIt();
    void newNoteIsCentredOnTheScreen();
    void noteCountStaggersTheWindow_data();
    void noteCountStaggersTheWindow();
    void storedGeometryAndTypeComeBack();
    void anchoredComponentsFollowTheSize();
    void countdownTicksLeaveTheLayoutAlone();
    void countdownTicksRepaintOnlyTheLabel();
    void countdownLabelLooksAsOnThePaper();
    void noBoxOpensWhileTheNoteEnds_data();
    void noBoxOpensWhileTheNoteEnds();
    void openBoxClosesWhenTheNoteEnds();
    void creatingTheNoteLeavesPendingEventsToTheLoop();
    void typeClicksLeavePendingEventsToTheLoop_data();
    void typeClicksLeavePendingEventsToTheLoop();
};

void TestNoteWindow::init()
{
    ResetFolders();
}

// Each row pairs a DefaultNoteType with the countdown text and paper ColorRef a new note shows.
// The text is the lifetime less the ten seconds at the slider's end: yellow 10800 s less 10 is
// 10790 s, shown as 02:59:50; green 86400 s gives 23:59:50 and red 3600 s gives 00:59:50.
void TestNoteWindow::newNoteStartsAtItsLifetime_data()
{
    QTest::addColumn<int>("defaultType");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint32>("paper");
    QTest::newRow("yellow") << 1 << "02:59:50" << 0x00FFFFu;
    QTest::newRow("green") << 2 << "23:59:50" << 0x00FF00u;
    QTest::newRow("red") << 3 << "00:59:50" << 0x0000FFu;
}

void TestNoteWindow::newNoteStartsAtItsLifetime()
{
    QFETCH(int, defaultType);
    QFETCH(QString, label);
    QFETCH(quint32, paper);
    SetNoteSetting(QStringLiteral("DefaultNoteType"), defaultType);
    DrivenNote note;
    QCOMPARE(note.label()->text(), label);
    QCOMPARE(note.state().alpha(), 255);
    QCOMPARE(note->windowOpacity(), 1.0);
    QCOMPARE(ColorRefFromColor(note.memo()->palette().color(QPalette::Base)), paper);
    QCOMPARE(ColorRefFromColor(note->palette().color(QPalette::Window)), paper);
    // The type buttons are listed in type order, so index i holds type i + 1, and only the default
    // type's button may be pressed.
    const QList<QToolButton *> types{note.button("ToolButtonYellow"), note.button("ToolButtonGreen"),
                                     note.button("ToolButtonRed"), note.button("ToolButtonCustom")};
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(types[i]->isChecked(), i + 1 == defaultType);
    // Our audio module passes the version check: no warning at the start.
    QVERIFY(MessageBox::shownInTestMode().isEmpty());
}

void TestNoteWindow::yellowNoteEndsAfterItsLastSecond()
{
    DrivenNote note;
    // 10800 less 10789 ticks leaves position 11, one second above the end at 10. Timer10msTimer
    // refreshes the label, which shows the position less 10, so 00:00:01.
    note.tick(10789);
    QCOMPARE(note.exits.count(), 0);
    QCOMPARE(note.state().position(), 11);
    QCOMPARE(note.state().selectionStart(), 11);
    QCOMPARE(note.slider()->position(), 11); // what the user sees
    note->Timer10msTimer();
    QCOMPARE(note.label()->text(), QStringLiteral("00:00:01"));
    // The last tick brings the position to 10, and the note ends at once with one exit.
    note.tick(1);
    QCOMPARE(note.exits.count(), 1);
    QVERIFY(note->IsEnding());
}

void TestNoteWindow::sliderPositionSetsTransparency()
{
    DrivenNote note;
    // Half the yellow lifetime gives alpha 128, since 5400 × 255 / 10800 = 127.5 rounds up. The
    // window opacity follows as alpha / 255.
    note.drag(5400);
    QCOMPARE(note.state().alpha(), 128);
    QCOMPARE(note->windowOpacity(), 128 / 255.0);
    // Dragging back to the right makes the note younger and opaque again.
    note.drag(10800);
    QCOMPARE(note.state().alpha(), 255);
    QCOMPARE(note.exits.count(), 0);
}

void TestNoteWindow::sliderDraggedToItsEndEndsTheNote()
{
    DrivenNote note;
    // Home moves the slider to its minimum, which ends the note with alpha 0 straight away,
    // without any tick.
    QTest::keyClick(note.slider()->control(), Qt::Key_Home);
    QCOMPARE(note.exits.count(), 1);
    QCOMPARE(note.state().alpha(), 0);
}

void TestNoteWindow::alarmModeKeepsTheNoteAtItsEnd()
{
    SetNoteSetting(QStringLiteral("DefaultNoteType"), 3);
    DrivenNote note;
    // The red lifetime is 3600 s, so at 1810 the alpha is 1810 × 255 / 3600 ≈ 128.2, which gives
    // 128.
    note.drag(1810);
    QCOMPARE(note.state().alpha(), 128);
    note.button("ToolButtonAlert")->click();
    // 1800 ticks reach the end at 10. In alarm mode the note stays there, and neither the end nor
    // the ticks after it change its alpha or make it exit.
    note.tick(1800);
    QCOMPARE(note.state().position(), 10);
    QCOMPARE(note.state().alpha(), 128);
    note.tick(5);
    QCOMPARE(note.state().position(), 10);
    QCOMPARE(note.state().alpha(), 128);
    QCOMPARE(note.exits.count(), 0);
}

void TestNoteWindow::trashingFadesInOneEvent_data()
{
    // A Yellow note's slider position gives the alpha the fade starts from.
    QTest::addColumn<int>("position");
    // alphaBefore follows position × 255 / 10800, rounded: 200 gives 4.7, so 5; 127 gives 3.0; 254
    // gives 6.0. alphaAfter is what one fade step leaves, and it never goes below 0.
    QTest::addColumn<int>("alphaBefore");
    QTest::addColumn<int>("alphaAfter");
    QTest::newRow("opaque") << 10800 << 255 << 3;
    QTest::newRow("one step from 5") << 200 << 5 << 1;
    QTest::newRow("one step, not below 0") << 127 << 3 << 0;
    QTest::newRow("just above the end") << 254 << 6 << 2;
}

void TestNoteWindow::trashingFadesInOneEvent()
{
    QFETCH(int, position);
    QFETCH(int, alphaBefore);
    QFETCH(int, alphaAfter);
    DrivenNote note;
    note.drag(position);
    QCOMPARE(note.state().alpha(), alphaBefore);
    // ButtonCloseClick only starts the fade. The exit comes with the next Timer10msTimer, which
    // also sets the final alpha and opacity.
    note->ButtonCloseClick();
    QCOMPARE(note.exits.count(), 0);
    note->Timer10msTimer();
    QCOMPARE(note.state().alpha(), alphaAfter);
    QCOMPARE(note->windowOpacity(), alphaAfter / 255.0);
    QCOMPARE(note.exits.count(), 1);
}

void TestNoteWindow::trashingStopsTheCountdown()
{
    DrivenNote note;
    // The click marks the close request, and the ticks after it leave the position at the full
    // 10800.
    note.button("ToolButtonClose")->click();
    QVERIFY(note.state().closeRequested());
    note.tick(3);
    QCOMPARE(note.state().position(), 10800);
}

void TestNoteWindow::closedByTheDesktopEndsWithoutFade()
{
    DrivenNote note;
    // The window is shown and exposed first, so close goes through the window system's close path.
    // It ends the note at once, with alpha still 255 and no fade.
    note->show();
    QVERIFY(QTest::qWaitForWindowExposed(note.form.get()));
    note->close();
    QCOMPARE(note.exits.count(), 1);
    QCOMPARE(note.state().alpha(), 255);
}

void TestNoteWindow::unknownDefaultTypeKeepsTheDesignClock_data()
{
    QTest::addColumn<int>("defaultType");
    QTest::newRow("0") << 0;
    QTest::newRow("5") << 5;
}

// A DefaultNoteType of 0 or 5 presses Yellow but keeps the form's design clock: minimum 10,
// maximum 300, position 300, and alpha 0 until the first tick.
void TestNoteWindow::unknownDefaultTypeKeepsTheDesignClock()
{
    QFETCH(int, defaultType);
    SetNoteSetting(QStringLiteral("DefaultNoteType"), defaultType);
    DrivenNote note;
    QVERIFY(note.button("ToolButtonYellow")->isChecked());
    QCOMPARE(note.state().minimum(), 10);
    QCOMPARE(note.state().maximum(), 300);
    QCOMPARE(note.state().position(), 300);
    QCOMPARE(note.state().alpha(), 0);
    QCOMPARE(ColorRefFromColor(note.memo()->palette().color(QPalette::Base)), 0x00FFFFu);
    QCOMPARE(note.memo()->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(note.memo()->font().family(), QStringLiteral("Verdana"));
    // One tick recomputes the alpha from position 299: 299 × 255 / 300 ≈ 254.2, so 254.
    note.tick(1);
    QCOMPARE(note.state().alpha(), 254);
    // 289 ticks in all leave position 11, and the 290th reaches 10 and ends the note.
    note.tick(288);
    QCOMPARE(note.exits.count(), 0);
    note.tick(1);
    QCOMPARE(note.exits.count(), 1);
}

void TestNoteWindow::customWithoutLifetimeResetsTheClock()
{
    // With a custom lifetime of 0 h 0 min, clicking Custom resets the clock to 10800 and the full
    // position, undoing the 100 ticks.
    SetSharedSetting(configuration, QStringLiteral("CustomHours"), QStringLiteral("0"));
    SetSharedSetting(configuration, QStringLiteral("CustomMinutes"), QStringLiteral("0"));
    DrivenNote note;
    note.tick(100);
    note.button("ToolButtonCustom")->click();
    QVERIFY(note.button("ToolButtonCustom")->isChecked());
    QVERIFY(!note.button("ToolButtonYellow")->isChecked());
    QCOMPARE(note.state().maximum(), 10800);
    QCOMPARE(note.state().position(), 10800);
}

void TestNoteWindow::customLookAndSizeCarryOver()
{
    // Colours are stored as ColorRef numbers. CustomFontColor 0xFF0000 reads back as QColor(0, 0,
    // 255), so the low byte holds red.
    SetSharedSetting(configuration, QStringLiteral("CustomColor"), QString::number(0x8000FF));
    SetSharedSetting(configuration, QStringLiteral("CustomFontSize"), QStringLiteral("14"));
    SetSharedSetting(configuration, QStringLiteral("CustomFontColor"), QString::number(0xFF0000));
    SetSharedSetting(configuration, QStringLiteral("CustomFont"), QStringLiteral("Courier"));
    SetSharedSetting(configuration, QStringLiteral("CustomFontBold"), QStringLiteral("1"));
    SetSharedSetting(configuration, QStringLiteral("CustomFontItalic"), QStringLiteral("1"));
    // 1 h 30 min gives a maximum of 5400 s.
    SetSharedSetting(configuration, QStringLiteral("CustomHours"), QStringLiteral("1"));
    SetSharedSetting(configuration, QStringLiteral("CustomMinutes"), QStringLiteral("30"));
    DrivenNote note;
    note.button("ToolButtonCustom")->click();
    QCOMPARE(ColorRefFromColor(note.memo()->palette().color(QPalette::Base)), 0x8000FFu);
    QCOMPARE(ColorRefFromColor(note->palette().color(QPalette::Window)), 0x8000FFu);
    QCOMPARE(note.memo()->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(note.memo()->font().pointSize(), 14);
    QCOMPARE(note.memo()->font().family(), QStringLiteral("Courier"));
    QVERIFY(note.memo()->font().bold());
    QVERIFY(note.memo()->font().italic());
    QCOMPARE(note.state().maximum(), 5400);
    QCOMPARE(note.state().position(), 5400);

    // Back on Yellow, the font size stays at 14, while family, weight, slant, text colour and
    // paper return to Yellow's, and Custom is released.
    note.button("ToolButtonYellow")->click();
    QCOMPARE(note.memo()->font().pointSize(), 14);
    QCOMPARE(note.memo()->font().family(), QStringLiteral("Verdana"));
    QVERIFY(!note.memo()->font().bold());
    QVERIFY(!note.memo()->font().italic());
    QCOMPARE(note.memo()->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(ColorRefFromColor(note.memo()->palette().color(QPalette::Base)), 0x00FFFFu);
    QVERIFY(!note.button("ToolButtonCustom")->isChecked());
    QCOMPARE(note.state().maximum(), 10800);
}

void TestNoteWindow::customClickWithoutTypeOnlyPressesIt()
{
    SetSharedSetting(configuration, QStringLiteral("CustomColor"), QString::number(0x8000FF));
    DrivenNote note;
    note.button("ToolButtonYellow")->click(); // releases Yellow: no type pressed now
    // With no type pressed, Custom only becomes pressed: the custom colour is not applied, the
    // paper stays Yellow's and the maximum stays 10800.
    note.button("ToolButtonCustom")->click();
    QVERIFY(note.button("ToolButtonCustom")->isChecked());
    QCOMPARE(ColorRefFromColor(note.memo()->palette().color(QPalette::Base)), 0x00FFFFu);
    QCOMPARE(note.state().maximum(), 10800);
}

void TestNoteWindow::pressedTypeClickReleasesIt()
{
    // Green is the default, and the inner block destroys the note before the settings file is
    // read.
    SetNoteSetting(QStringLiteral("DefaultNoteType"), 2);
    {
        DrivenNote note;
        note.tick(5);
        // Clicking the pressed Green releases every type but keeps Green's paper and the countdown
        // at 86400 − 5.
        note.button("ToolButtonGreen")->click();
        for (QToolButton *button : {note.button("ToolButtonYellow"), note.button("ToolButtonGreen"),
                                    note.button("ToolButtonRed"), note.button("ToolButtonCustom")})
            QVERIFY(!button->isChecked());
        QCOMPARE(ColorRefFromColor(note.memo()->palette().color(QPalette::Base)), 0x00FF00u);
        QCOMPARE(note.state().position(), 86395);
    }
    // Destroying the note wrote its type and default width to the settings file.
    const IniFile ini(GetSettingsFileName());
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("DefaultNoteType"), 0), 2);
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("Width"), 0), 322);
}

void TestNoteWindow::newNoteIsCentredOnTheScreen()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    DrivenNote note;
    // The default 322 × 124 window is centred on the primary screen using integer halves.
    QCOMPARE(note->pos(), QPoint((screen.width() - 322) / 2, (screen.height() - 124) / 2));
    QCOMPARE(note->size(), QSize(322, 124));
}

void TestNoteWindow::noteCountStaggersTheWindow_data()
{
    // Left stays 50 in every row. A Current of 0 or 1, or text that is not a number, leaves Top at
    // 100, while 3 puts the window 96 px lower.
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("top");
    QTest::newRow("none") << "0" << 100;
    QTest::newRow("only this note") << "1" << 100;
    QTest::newRow("third note") << "3" << 196;
    QTest::newRow("not a number") << "many" << 100;
}

void TestNoteWindow::noteCountStaggersTheWindow()
{
    QFETCH(QString, current);
    QFETCH(int, top);
    SetNoteSetting(QStringLiteral("Left"), 50);
    SetNoteSetting(QStringLiteral("Top"), 100);
    SetSharedSetting(QStringLiteral("NoteCount"), QStringLiteral("Current"), current);
    DrivenNote note;
    QCOMPARE(note->pos(), QPoint(50, top));
}

void TestNoteWindow::storedGeometryAndTypeComeBack()
{
    SetNoteSetting(QStringLiteral("DefaultNoteType"), 3);
    {
        DrivenNote note;
        // The block's end destroys the note, which saves this position, size and Red as the
        // default type.
        note->move(40, 60);
        note->resize(400, 150);
    }
    const IniFile ini(GetSettingsFileName());
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("Left"), 0), 40);
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("Top"), 0), 60);
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("Width"), 0), 400);
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("Height"), 0), 150);
    QCOMPARE(ini.ReadInteger(configuration, QStringLiteral("DefaultNoteType"), 0), 3);

    // A new note reads them back, with the same rectangle and Red pressed.
    DrivenNote next;
    QCOMPARE(next->geometry(), QRect(40, 60, 400, 150));
    QVERIFY(next.button("ToolButtonRed")->isChecked());
    // Below the minimum size the minimum wins.
    SetNoteSetting(QStringLiteral("Width"), 10);
    SetNoteSetting(QStringLiteral("Height"), -5);
    // Width 10 and Height −5 are raised to the minimum 322 × 88.
    DrivenNote small;
    QCOMPARE(small->size(), QSize(322, 88));
}

void TestNoteWindow::anchoredComponentsFollowTheSize()
{
    DrivenNote note;
    // The window is 100 px wider and taller than the default. After showing it, the close toolbar
    // and slider sit near the right edge, the memo fills the rest, and the label stays at the top
    // left.
    note->resize(422, 224);
    note->show();
    QVERIFY(QTest::qWaitForWindowExposed(note.form.get()));
    QCOMPARE(note.part<QWidget>("ToolBarClose")->geometry(), QRect(397, 1, 23, 22));
    QCOMPARE(note.slider()->geometry(), QRect(284, -1, 116, 27));
    QCOMPARE(note.memo()->geometry(), QRect(6, 26, 411, 192));
    QCOMPARE(note.label()->geometry(), QRect(5, 5, 146, 16));
}

namespace {
// Counts the layout requests a widget gets.
class LayoutRequestCounter : public QObject
{
public:
    // Counts the LayoutRequest events seen. The filter returns false, so each event still reaches
    // the widget.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};
} // namespace

// A new countdown text repaints the label and nothing more: an idle note pays for no layout pass
// at every tick.
void TestNoteWindow::countdownTicksLeaveTheLayoutAlone()
{
    DrivenNote note;
    note->show();
    QVERIFY(QTest::qWaitForWindowExposed(note.form.get()));
    // Lets the layout work from showing finish before the counter is installed, so only the ticks
    // are counted.
    QCoreApplication::processEvents();
    LayoutRequestCounter requests;
    note->installEventFilter(&requests);
    const QString before = note.label()->text();
    note.tick(3);
    QCoreApplication::processEvents();
    QVERIFY(note.label()->text() != before);
    QCOMPARE(requests.count, 0);
    QCOMPARE(note.label()->geometry(), QRect(5, 5, 146, 16));
}

namespace {
// Records the paint events of every widget it watches.
class PaintRecorder : public QObject
{
public:
    // Paint events per watched object. Only the window and the children that exist at construction
    // are watched.
    QHash<QObject *, int> counts;

    explicit PaintRecorder(QWidget *window)
    {
        window->installEventFilter(this);
        for (QWidget *child : window->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QString summary() const
    {
        QStringList parts;
        // Builds "ClassName objectName xN" entries for the failure message, in QHash order.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            parts << QStringLiteral("%1 %2 x%3")
                         .arg(QString::fromLatin1(it.key()->metaObject()->className()),
                              it.key()->objectName())
                         .arg(it.value());
        return parts.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return false;
    }
};
} // namespace

// A tick of an idle note repaints the countdown label and nothing else: not the window under it
// (the label paints its own paper), and the slider only when its handle moves, which it does not
// within a minute of a three-hour note.
void TestNoteWindow::countdownTicksRepaintOnlyTheLabel()
{
    DrivenNote note;
    note->show();
    QVERIFY(QTest::qWaitForWindowExposed(note.form.get()));
    // The click and one tick, with their paints processed, come before recording starts, so only
    // the idle ticks are counted.
    note.button(QStringLiteral("ToolButtonYellow"))->click();
    note.tick(1);
    QCoreApplication::processEvents();
    QCOMPARE(note.state().maximum(), 10800);
    const int start = note.state().position();
    PaintRecorder paints(note.form.get());
    // 20 ticks from 10799 end at 10779, shown as 10779 − 10 = 10769 s, that is 02:59:29.
    const int ticks = 20;
    for (int i = 0; i < ticks; ++i) {
        note.tick(1);
        QCoreApplication::processEvents();
    }
    QCOMPARE(start, 10799);
    QCOMPARE(note.state().position(), start - ticks);
    QCOMPARE(note.label()->text(), QStringLiteral("02:59:29")); // the slider ends at 10, not 0
    QVERIFY2(paints.counts.value(note.label()) == ticks, qPrintable(paints.summary()));
    // Once the label's 20 paints are taken out, no other watched widget may have painted.
    paints.counts.remove(note.label());
    QVERIFY2(paints.counts.isEmpty(), qPrintable(paints.summary()));
}

// The countdown label paints the paper under its time itself; on screen it looks exactly as a
// see-through label over the window's paper does, for every note type and after the paper changes.
void TestNoteWindow::countdownLabelLooksAsOnThePaper()
{
    SetSharedSetting(configuration, QStringLiteral("CustomColor"), QString::number(0x8000FF));
    DrivenNote note;
    note->show();
    QVERIFY(QTest::qWaitForWindowExposed(note.form.get()));
    CountdownLabel *label = note.label();
    // Grabs the window from the screen after processing events and cuts out the label's rectangle.
    const auto labelOnScreen = [&] {
        QCoreApplication::processEvents();
        return note->screen()->grabWindow(note->winId()).toImage().copy(label->geometry());
    };
    for (const char *type : {"ToolButtonRed", "ToolButtonCustom", "ToolButtonGreen", "ToolButtonYellow"}) {
        note.button(QLatin1String(type))->click();
        note.tick(1);
        const QImage filled = labelOnScreen();
        // Turning auto-fill off gives the see-through look to compare against, and it is turned
        // back on before the next type.
        label->setAutoFillBackground(false);
        label->update();
        const QImage seeThrough = labelOnScreen();
        label->setAutoFillBackground(true);
        QVERIFY2(filled == seeThrough, type);
        // The label's corner pixel must be the window's paper colour.
        QCOMPARE(filled.pixelColor(0, 0), note->palette().color(QPalette::Window));
    }
}

void TestNoteWindow::noBoxOpensWhileTheNoteEnds_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("trashed") << "trashed";
    QTest::newRow("time up") << "time up";
    QTest::newRow("closed by the desktop") << "closed";
    QTest::newRow("told to end") << "told";
}

// A box on the way out would hold up a logout: a settings file that cannot be written is not
// reported while the note ends.
void TestNoteWindow::noBoxOpensWhileTheNoteEnds()
{
    QFETCH(QString, way);
    // mkpath makes a folder at the settings file's path, so every write to it throws; the try
    // block confirms that before the note is made.
    QVERIFY(QDir().mkpath(GetSettingsFileName()));
    bool writeFails = false;
    try {
        IniFile(GetSettingsFileName()).WriteInteger(configuration, QStringLiteral("Left"), 1);
    } catch (const std::exception &) {
        writeFails = true;
    }
    QVERIFY(writeFails);

    DrivenNote note;
    // Each branch ends the note a different way: trash and fade, slider to its minimum, the
    // window's close, and MenuExitClick.
    if (way == "trashed") {
        note->ButtonCloseClick();
        note->Timer10msTimer();
    } else if (way == "time up") {
        QTest::keyClick(note.slider()->control(), Qt::Key_Home);
    } else if (way == "closed") {
        note->show();
        note->close();
    } else {
        note->MenuExitClick(); // what a signal to end does
    }
    QCOMPARE(note.exits.count(), 1);
    note.form.reset(); // FormDestroy saves the settings
    QCOMPARE(MessageBox::shownInTestMode().size(), 0);
}

// A signal to end that comes while a box is open ends the note: the box closes.
void TestNoteWindow::openBoxClosesWhenTheNoteEnds()
{
    DrivenNote note;
    QVERIFY(QDir().mkpath(note->NoteFileName())); // the next save fails and shows a real box
    // Test mode is turned off so the failed save shows a real modal box.
    MessageBox::setTestMode(false);
    bool boxSeen = false;
    // Polls every 10 ms until a QMessageBox is the active modal widget, then ends the note from
    // inside the box's event loop.
    std::function<void()> endWhileTheBoxIsOpen = [&] {
        if (!qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QTimer::singleShot(10, endWhileTheBoxIsOpen);
            return;
        }
        boxSeen = true;
        note->MenuExitClick();
    };
    QTimer::singleShot(0, endWhileTheBoxIsOpen);
    // Only so that a failure cannot hang the test.
    bool boxOutlivedTheNote = false;
    QTimer::singleShot(10000, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            boxOutlivedTheNote = true;
            box->close();
        }
    });
    // Typing into the memo triggers a save, and the failing save opens the box. keyClick returns
    // once that box's loop is over.
    QTest::keyClick(note.memo(), Qt::Key_A);
    // Test mode is turned back on before the checks, so a failing check still leaves it set for
    // later tests.
    MessageBox::setTestMode(true);
    QVERIFY(boxSeen);
    QVERIFY(!boxOutlivedTheNote);
    QCOMPARE(note.exits.count(), 1);
}

// The message socket and the signal watcher are live while the window is built: an event handled
// before the constructor returns would reach a half-built note.
void TestNoteWindow::creatingTheNoteLeavesPendingEventsToTheLoop()
{
    QObject context;
    bool ran = false;
    // Queued before the note exists: if building the note ran the event loop, ran would already be
    // true.
    QMetaObject::invokeMethod(
        &context, [&] { ran = true; }, Qt::QueuedConnection);
    DrivenNote note; // clicks the default type on the way
    QVERIFY(!ran);
    // QTRY_VERIFY spins the event loop, where the queued call finally runs.
    QTRY_VERIFY(ran);
}

void TestNoteWindow::typeClicksLeavePendingEventsToTheLoop_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("yellow") << 1;
    QTest::newRow("green") << 2;
    QTest::newRow("red") << 3;
    QTest::newRow("custom") << 4;
}

// A second click, a message or a signal to end waits until the click's handler is done.
void TestNoteWindow::typeClicksLeavePendingEventsToTheLoop()
{
    QFETCH(int, type);
    DrivenNote note;
    const QList<QToolButton *> types{note.button("ToolButtonYellow"), note.button("ToolButtonGreen"),
                                     note.button("ToolButtonRed"), note.button("ToolButtonCustom")};
    bool ran = false;
    // Queued on the form, the call must stay pending until the click's handler has finished.
    QMetaObject::invokeMethod(
        note.form.get(), [&] { ran = true; }, Qt::QueuedConnection);
    // type is 1-based and the list is 0-based.
    types[type - 1]->click();
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

QTEST_MAIN(TestNoteWindow)
#include "tst_note_window.moc"
