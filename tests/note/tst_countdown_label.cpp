// The countdown label draws its time from glyphs shaped once and repaints only what changed; on
// screen it must stay exactly what a QLabel with the same settings shows.
#include "note/CountdownLabel.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QtTest>

namespace {
// One row's set-up for the look tests: the font and fixed size given to both labels, and the
// layout direction, which is left to right unless the row changes it.
struct Sample
{
    QFont font;
    QSize size;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// Sets the size in pixels rather than points, so the glyphs get the same pixel height whatever the
// screen's resolution.
QFont Font(const QString &family, int pixelSize, bool bold, bool italic = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A window with a QLabel and a CountdownLabel set up alike, one above the other.
class SideBySide : public QWidget
{
public:
    // Gives the window a yellow paper with black text and a 5-pixel margin around both labels,
    // with 10 pixels between them. For the 146 x 16 note sample, the window is 166 x 62, the
    // QLabel sits at 5,5 and the CountdownLabel at 5,31.
    explicit SideBySide(const Sample &sample)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setLayoutDirection(sample.direction);
        QPalette paper = palette();
        paper.setColor(QPalette::Window, QColor(0xff, 0xff, 0x80));
        paper.setColor(QPalette::WindowText, Qt::black);
        setPalette(paper);
        setAutoFillBackground(true);
        resize(sample.size.width() + 20, 2 * sample.size.height() + 30);
        // Both labels get the same font, size and filled background, so any difference in the
        // grabbed pixels comes from how each one paints its text.
        for (QWidget *label : {static_cast<QWidget *>(reference), static_cast<QWidget *>(countdown)}) {
            label->setFont(sample.font);
            label->setFixedSize(sample.size);
            label->setAutoFillBackground(true);
        }
        reference->move(5, 5);
        countdown->move(5, sample.size.height() + 15);
    }

    // Sets the same text on both labels, then runs the pending events so that any paint still
    // queued is on screen before the grab.
    void show(const QString &text)
    {
        reference->setText(text);
        countdown->setText(text);
        QCoreApplication::processEvents();
    }
    // Grabs the window as it appears on screen and crops it to the label's geometry, which is in
    // window coordinates because both labels are direct children of the window.
    QImage onScreen(const QWidget *label) const
    {
        return screen()->grabWindow(winId()).toImage().copy(label->geometry());
    }

    // Created by the member initialisers before the constructor body runs, so the body can already
    // size and place them; the window owns both.
    QLabel *reference = new QLabel(this);
    CountdownLabel *countdown = new CountdownLabel(this);
};

// Records the rectangle of every paint event the watched widget receives. Returning false lets
// each paint still reach the widget.
class PaintedAreas : public QObject
{
public:
    explicit PaintedAreas(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas.append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
    QList<QRect> areas;
};
} // namespace

// Needed so that Sample can be a data column for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Sample)

class TestCountdownLabel : public QObject
{
    Q_OBJECT
private slots:
    void looksAsALabel_data();
    void looksAsALabel();
    void repaintsAtOnceFromTheFirstChangedCharacter();
    void isStaticTextNamedByItsTime();
};

// countingDown changes the last digit, then the tens and the minutes, down to zero. changingLength
// grows from 8 to 9 characters, shrinks back and ends empty. everyDigit shows each digit in every
// position. Every row expects the font to be shaped into glyphs.
void TestCountdownLabel::looksAsALabel_data()
{
    QTest::addColumn<Sample>("sample");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("fromShapedGlyphs");
    const QStringList countingDown{"02:59:50", "02:59:49", "02:59:40", "02:59:39",
                                   "02:50:00", "02:49:59", "00:00:01", "00:00:00"};
    const QStringList changingLength{"09:59:59", "10:00:00", "99:59:59", "100:00:00", "99:59:59", ""};
    const QStringList everyDigit{"00:00:00", "11:11:11", "22:22:22", "33:33:33", "44:44:44", "55:55:55",
                                 "66:66:66", "77:77:77", "88:88:88", "99:59:59", "11:11:11"};
    const Sample note{Font(QStringLiteral("Verdana"), 13, true), QSize(146, 16)};
    const Sample large{Font(QStringLiteral("DejaVu Serif"), 22, false, true), QSize(200, 34)};
    QTest::newRow("note, counting down") << note << countingDown << true;
    QTest::newRow("note, longer and shorter") << note << changingLength << true;
    QTest::newRow("note, every digit") << note << everyDigit << true;
    QTest::newRow("large italic, counting down") << large << countingDown << true;
    QTest::newRow("large italic, every digit") << large << everyDigit << true;
    // Holds a letter and a space, and then drops to five characters.
    QTest::newRow("other characters")
        << note << QStringList{"1d 02:00", "1d 02:01", "02:01", "02:00"} << true;
    // A copy of the note sample that differs only in its layout direction.
    Sample rightToLeft = note;
    rightToLeft.direction = Qt::RightToLeft;
    QTest::newRow("right to left") << rightToLeft << countingDown << true;
}

void TestCountdownLabel::looksAsALabel()
{
    QFETCH(Sample, sample);
    QFETCH(QStringList, texts);
    QFETCH(bool, fromShapedGlyphs);
    // Otherwise this would only compare Qt's text drawing with itself.
    QCOMPARE(CountdownGlyphs::shape(sample.font).has_value(), fromShapedGlyphs);
    // The qualified call is needed because SideBySide::show(const QString &) hides
    // QWidget::show().
    SideBySide window(sample);
    window.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each text replaces the previous one, so the comparison also covers repainting over the old
    // time, not only a first paint.
    for (const QString &text : std::as_const(texts)) {
        window.show(text);
        QVERIFY2(window.onScreen(window.countdown) == window.onScreen(window.reference), qPrintable(text));
    }
}

void TestCountdownLabel::repaintsAtOnceFromTheFirstChangedCharacter()
{
    SideBySide window({Font(QStringLiteral("Verdana"), 13, true), QSize(146, 16)});
    window.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.show(QStringLiteral("02:59:50"));
    // Installed after the first text is shown, so only the paints of the following setText calls
    // are recorded.
    PaintedAreas painted(window.countdown);
    const QFontMetrics metrics(window.countdown->font());

    // Painted at once, inside setText, with no pass through the event loop.
    window.countdown->setText(QStringLiteral("02:59:49"));
    // Exactly one paint event, and it has already arrived when setText returns.
    QCOMPARE(painted.areas.size(), 1);
    // "02:59:50" and "02:59:49" first differ at index 6. So the painted area must begin no earlier
    // than the advance of "02:59:" and end no later than that of the whole text, with 4 pixels of
    // leeway on each side.
    QVERIFY2(painted.areas.front().left() >= metrics.horizontalAdvance(QStringLiteral("02:59:")) - 4,
             qPrintable(QString::number(painted.areas.front().left())));
    QVERIFY2(painted.areas.front().right() <= metrics.horizontalAdvance(QStringLiteral("02:59:49")) + 4,
             qPrintable(QString::number(painted.areas.front().right())));

    painted.areas.clear();
    // Going from 8 to 9 characters shifts every glyph, so the single paint covers the label's
    // whole rectangle.
    window.countdown->setText(QStringLiteral("100:00:00")); // everything moves
    QCOMPARE(painted.areas, QList<QRect>{window.countdown->rect()});
}

// The accessible interface is queried once, and its name still follows the later setText.
void TestCountdownLabel::isStaticTextNamedByItsTime()
{
    CountdownLabel label;
    label.setText(QStringLiteral("02:59:50"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("02:59:50"));
    label.setText(QStringLiteral("02:59:49"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("02:59:49"));
}

QTEST_MAIN(TestCountdownLabel)
#include "tst_countdown_label.moc"
