/*
 * Checks NoteHitTest, which takes a point in window coordinates, the window size and the
 * platform's own hit-test answer, and returns the frame service for that point. Inside the border
 * bands it returns a resize edge or corner, a plain client point becomes the caption (the move
 * area), and any other platform answer passes through unchanged. Each data row feeds one call, and
 * the rows pin the band limits at the 322 x 124 design size and which band wins where bands
 * overlap.
 */
#include "note/HitTest.h"

#include <QTest>

class TestNoteHitTest : public QObject
{
    Q_OBJECT
private slots:
    void mapsPointsToFrameServices_data();
    void mapsPointsToFrameServices();
};

void TestNoteHitTest::mapsPointsToFrameServices_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("platformAnswer");
    QTest::addColumn<int>("expected");

    // The note at its design size: 322 x 124.
    QTest::newRow("top-left corner") << 0 << 0 << 322 << 124 << HTCLIENT << HTTOPLEFT;
    QTest::newRow("top-left band, deepest") << 5 << 5 << 322 << 124 << HTCLIENT << HTTOPLEFT;
    QTest::newRow("press at 3,3") << 3 << 3 << 322 << 124 << HTCLIENT << HTTOPLEFT;
    // With width 322 the left band covers x 0 to 5 and the right band starts at 317 = 322 - 5. The
    // top band covers y 0 to 5 and the bottom band starts at 119 = 124 - 5.
    QTest::newRow("left band ends at 5") << 5 << 60 << 322 << 124 << HTCLIENT << HTLEFT;
    QTest::newRow("x 6 is past the left band") << 6 << 60 << 322 << 124 << HTCLIENT << HTCAPTION;
    QTest::newRow("bottom-left corner") << 0 << 123 << 322 << 124 << HTCLIENT << HTBOTTOMLEFT;
    QTest::newRow("bottom-left, band top") << 5 << 119 << 322 << 124 << HTCLIENT << HTBOTTOMLEFT;
    QTest::newRow("left, just above bottom band") << 5 << 118 << 322 << 124 << HTCLIENT << HTLEFT;
    QTest::newRow("top-right corner") << 321 << 0 << 322 << 124 << HTCLIENT << HTTOPRIGHT;
    QTest::newRow("top-right, band start") << 317 << 5 << 322 << 124 << HTCLIENT << HTTOPRIGHT;
    QTest::newRow("x 316 is before the right band") << 316 << 5 << 322 << 124 << HTCLIENT << HTTOP;
    QTest::newRow("right band") << 317 << 6 << 322 << 124 << HTCLIENT << HTRIGHT;
    QTest::newRow("bottom-right corner") << 321 << 123 << 322 << 124 << HTCLIENT << HTBOTTOMRIGHT;
    QTest::newRow("press at W-3,H-3") << 319 << 121 << 322 << 124 << HTCLIENT << HTBOTTOMRIGHT;
    QTest::newRow("top edge at 40,3") << 40 << 3 << 322 << 124 << HTCLIENT << HTTOP;
    QTest::newRow("y 6 is past the top band") << 40 << 6 << 322 << 124 << HTCLIENT << HTCAPTION;
    QTest::newRow("bottom edge, band start") << 40 << 119 << 322 << 124 << HTCLIENT << HTBOTTOM;
    QTest::newRow("y 118 is before the bottom band") << 40 << 118 << 322 << 124 << HTCLIENT << HTCAPTION;
    // A point over the remaining-time label is still reported as client by the platform, so like
    // any plain surface point it becomes the caption.
    QTest::newRow("remaining-time label at 40,15") << 40 << 15 << 322 << 124 << HTCLIENT << HTCAPTION;

    // Only the plain surface becomes the move area; other answers pass, except in the bands.
    QTest::newRow("not client in the middle") << 100 << 50 << 322 << 124 << 0 << 0;
    QTest::newRow("transparent in the middle") << 100 << 50 << 322 << 124 << -1 << -1;
    // Inside a band the band's answer replaces even a platform answer of 0.
    QTest::newRow("band beats the platform") << 2 << 2 << 322 << 124 << 0 << HTTOPLEFT;

    // A window so small that the bands overlap: left beats right, top beats bottom.
    QTest::newRow("left beats right") << 3 << 20 << 8 << 40 << HTCLIENT << HTLEFT;
    QTest::newRow("top beats bottom") << 20 << 3 << 40 << 8 << HTCLIENT << HTTOP;
    QTest::newRow("top-left beats bottom-right") << 3 << 3 << 8 << 8 << HTCLIENT << HTTOPLEFT;
}

void TestNoteHitTest::mapsPointsToFrameServices()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, platformAnswer);
    QFETCH(int, expected);
    QCOMPARE(NoteHitTest(x, y, width, height, platformAnswer), expected);
}

QTEST_APPLESS_MAIN(TestNoteHitTest)
#include "tst_note_hit_test.moc"
