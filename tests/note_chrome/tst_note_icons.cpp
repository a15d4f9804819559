#include "note/NoteIcons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

class TestNoteIcons : public QObject
{
    Q_OBJECT
private slots:
    void iconsLoadWithoutImageFormatPlugins(); // first: before anything else loads them
    void programIconsAreDrawn();
    void eachButtonShowsItsOwnPicture_data();
    void eachButtonShowsItsOwnPicture();
    void backgroundsFollowMemoAndButtonFace();
    void buttonIconDrawsEachModeOnItsBackground();
    void refillingStartsFromScratch();
    void filledListsAreKnownByTheirColours();
};

namespace {

// A picture as the tool bars draw it: over the background, 16 pixels square.
QImage Drawn(const QIcon &icon, const QColor &background)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    icon.paint(&painter, QRect(0, 0, 16, 16));
    painter.end();
    return pixmap.toImage();
}

} // namespace

// Qt reads PNG itself; a note that loads the installed image format plugins to be told so starts
// later, the more so the more plugins the desktop has.
void TestNoteIcons::iconsLoadWithoutImageFormatPlugins()
{
    NoteIconLists lists;
    FillIconLists(lists, Qt::yellow);
    QVERIFY(!MainIcon().isNull());
    QVERIFY(!TimerDialogIcon().isNull());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("/imageformats/"), "an image format plugin was loaded");
}

void TestNoteIcons::programIconsAreDrawn()
{
    QList<QImage> pictures;
    for (int index = 0; index < NoteIconCount; ++index) {
        const QImage picture = NoteIcon(index).pixmap(16, 16).toImage();
        QVERIFY2(!picture.isNull(), qPrintable(NoteIconNames().at(index)));
        // Not blank: something opaque in the middle of the picture.
        QVERIFY2(qAlpha(picture.pixel(8, 8)) > 0 || qAlpha(picture.pixel(7, 7)) > 0,
                 qPrintable(NoteIconNames().at(index)));
        // And a picture of its own.
        QVERIFY2(!pictures.contains(picture), qPrintable(NoteIconNames().at(index)));
        pictures << picture;
    }
    QVERIFY(NoteIcon(-1).isNull());
    QVERIFY(NoteIcon(NoteIconCount).isNull());
    QVERIFY(!MainIcon().isNull());
    QVERIFY(!TimerDialogIcon().isNull());
}

void TestNoteIcons::eachButtonShowsItsOwnPicture_data()
{
    QTest::addColumn<int>("imageIndex");
    QTest::addColumn<QString>("resource");

    QTest::newRow("Yellow") << ImageIndexYellow << "AYELLOW";
    QTest::newRow("Close") << ImageIndexClose << "X";
    QTest::newRow("Red") << ImageIndexRed << "RED";
    QTest::newRow("Alert") << ImageIndexAlert << "SPEAKER";
    QTest::newRow("Custom") << ImageIndexCustom << "DOC";
    QTest::newRow("Green") << ImageIndexGreen << "GREEN";
}

// Whatever order the lists keep, the picture at a button's index is that button's resource,
// in both lists.
void TestNoteIcons::eachButtonShowsItsOwnPicture()
{
    QFETCH(int, imageIndex);
    QFETCH(QString, resource);
    NoteIconLists lists;
    FillIconLists(lists, Qt::yellow);
    const QIcon expected(QStringLiteral(":/note/icons/%1.png").arg(resource));
    QVERIFY(!expected.isNull());
    QCOMPARE(lists.ImageListIcons.image(imageIndex, 16).toImage(), Drawn(expected, Qt::yellow));
    const QColor hotBackground = lists.ImageListIconsHot.backgroundColor();
    QCOMPARE(lists.ImageListIconsHot.image(imageIndex, 16).toImage(), Drawn(expected, hotBackground));
}

void TestNoteIcons::backgroundsFollowMemoAndButtonFace()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(palette);

    NoteIconLists lists;
    FillIconLists(lists, QColor(0, 255, 0));
    QCOMPARE(lists.ImageListIcons.backgroundColor(), QColor(0, 255, 0));
    QCOMPARE(lists.ImageListIconsHot.backgroundColor(), QColor(0x12, 0x34, 0x56));

    // A new paper colour reaches the normal images at the next fill.
    FillIconLists(lists, QColor(255, 0, 0));
    QCOMPARE(lists.ImageListIcons.backgroundColor(), QColor(255, 0, 0));
    QCOMPARE(lists.ImageListIconsHot.backgroundColor(), QColor(0x12, 0x34, 0x56));
}

void TestNoteIcons::buttonIconDrawsEachModeOnItsBackground()
{
    NoteIconLists lists;
    FillIconLists(lists, QColor(255, 255, 0));
    lists.ImageListIconsHot.setBackgroundColor(QColor(10, 20, 30));

    const QIcon icon = lists.buttonIcon(ImageIndexClose);
    // The corner of the cross picture is transparent, so the background shows there.
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage hot = icon.pixmap(QSize(16, 16), QIcon::Active).toImage();
    const QImage checkedHot = icon.pixmap(QSize(16, 16), QIcon::Active, QIcon::On).toImage();
    QCOMPARE(QColor(normal.pixel(0, 0)), QColor(255, 255, 0));
    QCOMPARE(QColor(hot.pixel(0, 0)), QColor(10, 20, 30));
    QCOMPARE(QColor(checkedHot.pixel(0, 0)), QColor(10, 20, 30));
    // The picture itself is drawn over it.
    QVERIFY(QColor(normal.pixel(8, 8)) != QColor(255, 255, 0));

    QVERIFY(lists.buttonIcon(NoteIconCount).isNull());
    QVERIFY(NoteIconLists().buttonIcon(ImageIndexYellow).isNull());
}

void TestNoteIcons::refillingStartsFromScratch()
{
    NoteIconLists lists;
    FillIconLists(lists, Qt::yellow);
    FillIconLists(lists, Qt::green);
    QCOMPARE(lists.ImageListIcons.count(), NoteIconCount);
    QCOMPARE(lists.ImageListIconsHot.count(), NoteIconCount);
}

// A type click with the same paper need not paint the pictures again; a new paper or a new button
// face must.
void TestNoteIcons::filledListsAreKnownByTheirColours()
{
    NoteIconLists lists;
    QVERIFY(!IconListsFilledFor(lists, Qt::yellow));
    FillIconLists(lists, Qt::yellow);
    QVERIFY(IconListsFilledFor(lists, Qt::yellow));
    QVERIFY(!IconListsFilledFor(lists, Qt::green));

    const QPalette original = QApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(palette);
    QVERIFY(!IconListsFilledFor(lists, Qt::yellow));
    QApplication::setPalette(original);

    lists.ImageListIcons.clear();
    QVERIFY(!IconListsFilledFor(lists, Qt::yellow));
}

QTEST_MAIN(TestNoteIcons)
#include "tst_note_icons.moc"
