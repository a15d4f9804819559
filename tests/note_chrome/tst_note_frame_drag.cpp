/*
 * Tests FrameDragHandler on a frameless window by sending it synthetic mouse events. A left-button
 * drag that starts in a thin band at an edge or corner resizes the window, down to its minimum
 * size. A drag anywhere else on the surface, including over the label, moves it. The button keeps
 * its own presses, other mouse buttons do nothing, and hovering sets the resize cursor on the
 * window. FramelessFixture builds a fresh window for every test.
 */
#include "note/FrameDragHandler.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

// A borderless window like the note, at a known place, with a label (drawn on the surface, so
// part of the move area) and a button (which keeps its presses).
class FramelessFixture
{
public:
    // A height of 124 over a minimum of 88 leaves 36 pixels to shrink, which the minimum rows use;
    // the width already sits at its minimum.
    FramelessFixture()
    {
        window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setMinimumSize(322, 88);
        window->setGeometry(100, 100, 322, 124);
        label = new QLabel(QStringLiteral("02:59:50"), window.get());
        label->setGeometry(5, 5, 146, 16);
        button = new QPushButton(window.get());
        button->setGeometry(200, 40, 40, 40);
        new FrameDragHandler(window.get());
        window->show();
    }

    // Sends a mouse event to target at a point of the target, with the matching screen point.
    void send(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button,
              Qt::MouseButtons buttons)
    {
        // The local and screen points agree, as they would for a real event.
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Press at a point of the window, drag by offset on the screen, release.
    void drag(QWidget *target, QPoint local, QPoint offset)
    {
        // The drag is planned in screen points from the press, and each event's local point is
        // recomputed, because the window moves under the pointer during a move drag.
        const QPoint global = target->mapToGlobal(local);
        auto sendAt = [&](QEvent::Type type, QPoint screenPoint, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
            QMouseEvent event(type, target->mapFromGlobal(screenPoint), screenPoint, button, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        sendAt(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        // Two moves, halfway and then the whole offset, so the result does not rest on a single
        // move.
        sendAt(QEvent::MouseMove, global + offset / 2, Qt::NoButton, Qt::LeftButton);
        sendAt(QEvent::MouseMove, global + offset, Qt::NoButton, Qt::LeftButton);
        // The release lists no buttons held, as a real one would.
        sendAt(QEvent::MouseButtonRelease, global + offset, Qt::LeftButton, Qt::NoButton);
    }

    std::unique_ptr<QWidget> window;
    QLabel *label = nullptr;
    QPushButton *button = nullptr;
};

class TestFrameDragHandler : public QObject
{
    Q_OBJECT
private slots:
    void dragsResizeOrMoveTheWindow_data();
    void dragsResizeOrMoveTheWindow();
    void labelBelongsToTheMoveArea();
    void childControlsKeepTheirPresses();
    void onlyTheLeftButtonDrags();
    void showsResizeCursorOverBands_data();
    void showsResizeCursorOverBands();
};

void TestFrameDragHandler::dragsResizeOrMoveTheWindow_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("expected");

    // Starts at 100,100, 322 x 124, minimum 322 x 88.
    QTest::newRow("top band up") << QPoint(40, 3) << QPoint(0, -30) << QRect(100, 70, 322, 154);
    // The vertical band ignores the sideways part of the offset.
    QTest::newRow("bottom band down") << QPoint(40, 121) << QPoint(7, 20) << QRect(100, 100, 322, 144);
    // Worked: a bottom drag of -100 would leave 24 pixels, so the height stops at 88; a top drag
    // of +100 also stops at 88, moving the top to 100 + 124 - 88 = 136 so the bottom stays at 224.
    QTest::newRow("bottom band stops at minimum")
        << QPoint(40, 121) << QPoint(0, -100) << QRect(100, 100, 322, 88);
    QTest::newRow("top band keeps the bottom at minimum")
        << QPoint(40, 2) << QPoint(0, 100) << QRect(100, 136, 322, 88);
    QTest::newRow("top-left corner out") << QPoint(3, 3) << QPoint(-20, -10) << QRect(80, 90, 342, 134);
    QTest::newRow("bottom-right corner out")
        << QPoint(319, 121) << QPoint(15, 25) << QRect(100, 100, 337, 149);
    // A 50-pixel left drag would narrow the window to 272, under the 322 minimum, so nothing
    // changes.
    QTest::newRow("left band cannot shrink below minimum")
        << QPoint(2, 60) << QPoint(50, 0) << QRect(100, 100, 322, 124);
    QTest::newRow("right band out") << QPoint(320, 60) << QPoint(30, 0) << QRect(100, 100, 352, 124);
    QTest::newRow("move area") << QPoint(60, 60) << QPoint(25, 10) << QRect(125, 110, 322, 124);
}

void TestFrameDragHandler::dragsResizeOrMoveTheWindow()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, offset);
    QFETCH(QRect, expected);

    FramelessFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    fixture.drag(fixture.window.get(), pressAt, offset);
    QCOMPARE(fixture.window->geometry(), expected);
}

void TestFrameDragHandler::labelBelongsToTheMoveArea()
{
    FramelessFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    // Label point 35,10 is window point 40,15, inside the move area; the drag moves the window by
    // -40,12 to 60,112.
    fixture.drag(fixture.label, QPoint(35, 10), QPoint(-40, 12));
    QCOMPARE(fixture.window->geometry(), QRect(60, 112, 322, 124));
}

void TestFrameDragHandler::childControlsKeepTheirPresses()
{
    FramelessFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    int clicks = 0;
    QObject::connect(fixture.button, &QPushButton::clicked, [&] { ++clicks; });
    // One click in place proves the button gets its press and release.
    fixture.send(fixture.button, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    fixture.send(fixture.button, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    // A drag from the button must not move the window; its release lands outside the 40-pixel
    // button, so it adds no click.
    fixture.drag(fixture.button, QPoint(20, 20), QPoint(30, 30));
    QCOMPARE(fixture.window->geometry(), QRect(100, 100, 322, 124));
    QCOMPARE(clicks, 1);
}

void TestFrameDragHandler::onlyTheLeftButtonDrags()
{
    FramelessFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QWidget *window = fixture.window.get();
    // A right-button drag in the move area leaves the window where it was.
    fixture.send(window, QEvent::MouseButtonPress, QPoint(60, 60), Qt::RightButton, Qt::RightButton);
    fixture.send(window, QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::RightButton);
    fixture.send(window, QEvent::MouseButtonRelease, QPoint(90, 90), Qt::RightButton, Qt::NoButton);
    QCOMPARE(window->geometry(), QRect(100, 100, 322, 124));
}

void TestFrameDragHandler::showsResizeCursorOverBands_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::CursorShape>("shape");

    // Corners on the top-left to bottom-right diagonal get SizeFDiagCursor, and the other two get
    // SizeBDiagCursor.
    QTest::newRow("top-left") << QPoint(3, 3) << Qt::SizeFDiagCursor;
    QTest::newRow("bottom-right") << QPoint(319, 121) << Qt::SizeFDiagCursor;
    QTest::newRow("top-right") << QPoint(318, 2) << Qt::SizeBDiagCursor;
    QTest::newRow("bottom-left") << QPoint(1, 122) << Qt::SizeBDiagCursor;
    QTest::newRow("left") << QPoint(0, 60) << Qt::SizeHorCursor;
    QTest::newRow("right") << QPoint(318, 60) << Qt::SizeHorCursor;
    QTest::newRow("top") << QPoint(40, 4) << Qt::SizeVerCursor;
    QTest::newRow("bottom") << QPoint(40, 120) << Qt::SizeVerCursor;
    QTest::newRow("move area") << QPoint(60, 60) << Qt::ArrowCursor;
}

void TestFrameDragHandler::showsResizeCursorOverBands()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::CursorShape, shape);

    FramelessFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QWidget *window = fixture.window.get();
    // From a band to the point, so that a cursor left over from before would show.
    fixture.send(window, QEvent::MouseMove, QPoint(0, 0), Qt::NoButton, Qt::NoButton);
    fixture.send(window, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window->windowHandle()->cursor().shape(), shape);
    // Children keep their own cursor: the widget's cursor is not the band's.
    QCOMPARE(fixture.button->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestFrameDragHandler)
#include "tst_note_frame_drag.moc"
