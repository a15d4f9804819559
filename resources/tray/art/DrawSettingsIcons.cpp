// Draws the settings window's pictures into the folder given as the first argument: its window
// icon (a note with a gear, 16 and 32 px) and the test sound button's Play and Stop images
// (15 x 15, transparent). Run once by hand; the PNGs are committed:
//   g++ -std=c++20 -fPIC DrawSettingsIcons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw resources/tray
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

using Picture = std::function<void(QPainter &)>;

QImage draw(int side, qreal grid, const Picture &picture)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / grid, side / grid);
    picture(painter);
    return image;
}

// On a 16 x 16 grid: a yellow note with a grey gear on its lower right.
void personal(QPainter &p)
{
    p.setPen(QPen(QColor(150, 120, 20), 1));
    p.setBrush(QColor(255, 230, 70));
    p.drawRect(QRectF(1.5, 1.5, 11, 11));
    p.setPen(QPen(QColor(150, 120, 20), 1));
    p.drawLine(QPointF(3.5, 4.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(3.5, 7), QPointF(8.5, 7));

    const QPointF centre(11, 11);
    QPainterPath gear;
    for (int tooth = 0; tooth < 8; ++tooth) {
        const qreal angle = tooth * M_PI / 4;
        const QPointF out(qCos(angle), qSin(angle));
        gear.addEllipse(centre + out * 3.6, 1.1, 1.1);
    }
    gear.addEllipse(centre, 3.6, 3.6);
    p.setPen(QPen(QColor(60, 60, 70), 0.8));
    p.setBrush(QColor(140, 145, 155));
    p.drawPath(gear.simplified());
    p.setBrush(QColor(255, 230, 70));
    p.drawEllipse(centre, 1.4, 1.4);
}

// On a 15 x 15 grid: a green triangle pointing right.
void play(QPainter &p)
{
    QPainterPath triangle;
    triangle.moveTo(3.5, 2);
    triangle.lineTo(12.5, 7.5);
    triangle.lineTo(3.5, 13);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(20, 100, 30), 1));
    p.setBrush(QColor(60, 180, 70));
    p.drawPath(triangle);
}

// On a 15 x 15 grid: a dark red square.
void stop(QPainter &p)
{
    p.setPen(QPen(QColor(110, 20, 20), 1));
    p.setBrush(QColor(200, 50, 45));
    p.drawRect(QRectF(3.5, 3.5, 8, 8));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const bool ok = draw(16, 16, personal).save(out.filePath(QStringLiteral("personal-16.png"))) &&
                    draw(32, 16, personal).save(out.filePath(QStringLiteral("personal-32.png"))) &&
                    draw(15, 15, play).save(out.filePath(QStringLiteral("play-15.png"))) &&
                    draw(15, 15, stop).save(out.filePath(QStringLiteral("stop-15.png")));
    return ok ? 0 : 1;
}
