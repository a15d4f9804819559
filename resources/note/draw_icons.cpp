// Draws the note program's icons into PNG files (16 px and 32 px "@2x" each).
// Run once after changing a picture; the PNGs are committed, so the build does not need it:
//   g++ -std=c++20 -fPIC draw_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icons resources/note
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

using Picture = std::function<void(QPainter &)>; // draws on a 16 x 16 grid

// Outline of a sheet whose lower-right corner is cut diagonally, fold units along each edge; with
// r = (1.5, 1.5, 13, 13) and fold 4 the cut runs from (14.5, 10.5) to (10.5, 14.5).
QPainterPath sheetWithFold(QRectF r, qreal fold)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - fold);
    path.lineTo(r.right() - fold, r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    return path;
}

// Returns a picture drawing a folded sheet in the given colours, with a darker triangle in its cut
// corner and two text lines, the second shorter; the coloured notes and the main icon share it.
Picture note(QColor paper, QColor edge)
{
    return [=](QPainter &p) {
        const QRectF r(1.5, 1.5, 13, 13);
        p.setPen(QPen(edge, 1));
        p.setBrush(paper);
        p.drawPath(sheetWithFold(r, 4));
        p.setBrush(paper.darker(125));
        QPainterPath fold;
        // The triangle's right angle sits at the fold's inner point, (10.5, 10.5) for this
        // rectangle.
        fold.moveTo(r.right(), r.bottom() - 4);
        fold.lineTo(r.right() - 4, r.bottom() - 4);
        fold.lineTo(r.right() - 4, r.bottom());
        fold.closeSubpath();
        p.drawPath(fold);
        p.setPen(QPen(edge, 1));
        // Half-unit y values centre the 1-unit pen on a pixel row, so at 1x the lines stay sharp
        // under antialiasing.
        p.drawLine(QPointF(4, 5.5), QPointF(12, 5.5));
        p.drawLine(QPointF(4, 8.5), QPointF(10, 8.5));
    };
}

void document(QPainter &p)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(13.5, 5.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(70, 80, 100), 1));
    p.setBrush(QColor(250, 250, 252));
    p.drawPath(page);
    // The corner path is left open: its fill is closed implicitly, but only its two drawn sides
    // are stroked, over the page's own diagonal edge.
    QPainterPath corner;
    corner.moveTo(9.5, 1.5);
    corner.lineTo(9.5, 5.5);
    corner.lineTo(13.5, 5.5);
    p.setBrush(QColor(210, 215, 225));
    p.drawPath(corner);
    p.setPen(QPen(QColor(60, 110, 200), 1));
    for (qreal y : {8.5, 10.5, 12.5})
        p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
}

void mainIcon(QPainter &p)
{
    // The pin head is drawn after the note so it overlaps the sheet's top edge at x = 8.
    note(QColor(255, 230, 70), QColor(150, 120, 20))(p);
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(8, 3.5), 2.5, 2.5);
}

void speaker(QPainter &p)
{
    QPainterPath body;
    body.moveTo(1.5, 6);
    body.lineTo(4.5, 6);
    body.lineTo(8.5, 2);
    body.lineTo(8.5, 14);
    body.lineTo(4.5, 10);
    body.lineTo(1.5, 10);
    body.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 50), 1));
    p.setBrush(QColor(90, 95, 110));
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 50), 1.3, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: each arc starts 50 degrees below the right-hand
    // direction and sweeps 100 degrees upward, the larger rectangle giving the outer sound wave.
    p.drawArc(QRectF(6.5, 5, 6, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(5, 2.5, 10, 11), -50 * 16, 100 * 16);
}

void cross(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 66), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void stopwatch(QPainter &p)
{
    p.setPen(QPen(QColor(40, 60, 110), 1.2));
    p.setBrush(QColor(245, 248, 255));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(QColor(40, 60, 110), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

bool save(const QString &folder, const QString &name, const Picture &picture)
{
    for (int scale : {1, 2}) {
        QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
        // Transparent fill first, as a new QImage's pixels are not initialised.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        picture(painter);
        // The painter is ended before saving so the image is no longer being painted on.
        painter.end();
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
        if (!image.save(folder + '/' + name + suffix + ".png"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The output folder is the first argument, or the current folder when none is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The && chain stops at the first failed icon, leaving the rest unwritten, and the program
    // then exits with 1.
    const bool ok = save(folder, "AYELLOW", note(QColor(255, 232, 60), QColor(150, 125, 20))) &&
                    save(folder, "DOC", document) &&
                    save(folder, "GREEN", note(QColor(90, 215, 80), QColor(30, 110, 30))) &&
                    save(folder, "MAINICON", mainIcon) &&
                    save(folder, "RED", note(QColor(240, 80, 70), QColor(130, 25, 25))) &&
                    save(folder, "SPEAKER", speaker) && save(folder, "X", cross) &&
                    save(folder, "TIMER", stopwatch);
    return ok ? 0 : 1;
}
