// The settings window's font dialog offers the text colour beside face, size and style.
#include "tray/FontColorDialog.h"

#include <QAbstractButton>
#include <QTest>

class TestTrayFontColorDialog : public QObject
{
    Q_OBJECT
private slots:
    void colourRowShowsAndTakesTheColour_data();
    void colourRowShowsAndTakesTheColour();
};

void TestTrayFontColorDialog::colourRowShowsAndTakesTheColour_data()
{
    QTest::addColumn<QColor>("initial");
    QTest::addColumn<int>("checkedAtStart"); // -1: none of the sixteen
    QTest::newRow("maroon, one of the sixteen") << QColor(128, 0, 0) << 1;
    QTest::newRow("a colour outside the row") << QColor(1, 2, 3) << -1;
}

void TestTrayFontColorDialog::colourRowShowsAndTakesTheColour()
{
    QFETCH(QColor, initial);
    QFETCH(int, checkedAtStart);
    QFont font(QStringLiteral("Verdana"), 12);
    font.setBold(true);
    FontColorDialog dialog(font, initial, nullptr);
    QCOMPARE(FontColorDialog::BasicColors().size(), 16);
    for (int i = 0; i < 16; ++i) {
        auto *swatch = dialog.findChild<QAbstractButton *>(QStringLiteral("Color%1").arg(i));
        QVERIFY(swatch);
        QCOMPARE(swatch->isChecked(), i == checkedAtStart);
    }
    // Untouched, the colour comes back as it went in, and so does the font's style.
    QCOMPARE(dialog.selectedColor(), initial);
    QVERIFY(dialog.selectedFont().bold());

    QTest::mouseClick(dialog.findChild<QAbstractButton *>(QStringLiteral("Color9")), Qt::LeftButton);
    QCOMPARE(dialog.selectedColor(), QColor(255, 0, 0));
}

QTEST_MAIN(TestTrayFontColorDialog)
#include "tst_tray_font_color_dialog.moc"
