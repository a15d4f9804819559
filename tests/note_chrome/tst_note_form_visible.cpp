/*
 * Tests the placement rule for notes that are off screen. PositionToBeSeen takes a frame and a
 * list of screens, each with a full geometry and a work area, and returns the point to move to, or
 * nothing when the frame already touches a screen. EnsureFormVisible is then checked on real
 * widgets on the primary screen.
 */
#include "note/EnsureFormVisible.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using ScreenList = QList<ScreenArea>;
using OptionalPoint = std::optional<QPoint>;
// QTest data columns need the optional point registered as a metatype.
Q_DECLARE_METATYPE(OptionalPoint)

class TestEnsureFormVisible : public QObject
{
    Q_OBJECT
private slots:
    void placesFormInView_data();
    void placesFormInView();
    void movesRealFormIntoWorkArea();
    void leavesFormPartlyOnScreen();
};

void TestEnsureFormVisible::placesFormInView_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<ScreenList>("screens");
    QTest::addColumn<OptionalPoint>("expected");

    // A screen with a 40-pixel panel at the bottom, and one with a panel on top.
    const ScreenArea main{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
    const ScreenArea right{QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994)};
    const ScreenList one{main};
    const ScreenList two{main, right};

    // Worked values: a frame below moves up until its bottom meets the work area, 1040 - 124 =
    // 916; one just past the right edge moves to 1920 - 322 = 1598; on the second screen the right
    // edge gives 3200 - 322 = 2878 and its panel gives a top of 30.
    QTest::newRow("far below: bottom meets work area")
        << QRect(100, 3000, 322, 124) << one << OptionalPoint(QPoint(100, 916));
    QTest::newRow("partly on screen stays") << QRect(1800, 1000, 322, 124) << one << OptionalPoint();
    QTest::newRow("one pixel on screen stays") << QRect(-321, -123, 322, 124) << one << OptionalPoint();
    // Overlap with the full screen, panel included, is enough to leave a frame where it is.
    QTest::newRow("only under the panel stays") << QRect(100, 1050, 322, 124) << one << OptionalPoint();
    QTest::newRow("just past the right edge")
        << QRect(1920, 100, 322, 124) << one << OptionalPoint(QPoint(1598, 100));
    QTest::newRow("far right") << QRect(9000, 500, 322, 124) << one << OptionalPoint(QPoint(1598, 500));
    QTest::newRow("far left") << QRect(-9000, 500, 322, 124) << one << OptionalPoint(QPoint(0, 500));
    QTest::newRow("far above and left") << QRect(-500, -500, 322, 124) << one << OptionalPoint(QPoint(0, 0));
    QTest::newRow("wider than the work area keeps the left edge")
        << QRect(5000, 100, 2500, 124) << one << OptionalPoint(QPoint(0, 100));
    QTest::newRow("nearest screen to the right")
        << QRect(4000, 100, 322, 124) << two << OptionalPoint(QPoint(2878, 100));
    QTest::newRow("work area top of the nearest screen")
        << QRect(3000, -900, 322, 124) << two << OptionalPoint(QPoint(2878, 30));
    QTest::newRow("far below both: the nearer screen")
        << QRect(1900, 5000, 322, 124) << two << OptionalPoint(QPoint(1598, 916));
    QTest::newRow("no screens: nothing to do")
        << QRect(100, 3000, 322, 124) << ScreenList() << OptionalPoint();
}

void TestEnsureFormVisible::placesFormInView()
{
    QFETCH(QRect, frame);
    QFETCH(ScreenList, screens);
    QFETCH(OptionalPoint, expected);
    QCOMPARE(PositionToBeSeen(frame, frame, screens), expected);
}

void TestEnsureFormVisible::movesRealFormIntoWorkArea()
{
    // Frameless, so frame and geometry match and the expected position can be computed from the
    // geometry.
    QWidget form(nullptr, Qt::FramelessWindowHint);
    form.setGeometry(100, 50000, 322, 124);
    EnsureFormVisible(&form);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(form.geometry(), QRect(100, work.top() + work.height() - 124, 322, 124));
}

void TestEnsureFormVisible::leavesFormPartlyOnScreen()
{
    QWidget form(nullptr, Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Only an 11 x 11 pixel corner overlaps the screen, and that is enough for the form to stay.
    const QRect partly(screen.right() - 10, screen.bottom() - 10, 322, 124);
    form.setGeometry(partly);
    EnsureFormVisible(&form);
    QCOMPARE(form.geometry(), partly);
}

QTEST_MAIN(TestEnsureFormVisible)
#include "tst_note_form_visible.moc"
