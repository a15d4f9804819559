// Draws the tray host's logo (a 400 x 150 JPEG) and its icon (PNGs; the 256 one is only installed
// into the icon theme, beside a hand-drawn SVG of the same note) into the folder given as the first
// argument. Run once by hand; the results are committed.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A square sticky note with a folded lower-right corner and a red pin, in a box of side s.
void drawNote(QPainter &p, qreal s, const QColor &paper)
{
    // The cut corner spans 28% of the side along each edge: for the logo's 80 px notes that is
    // 22.4 px.
    const qreal fold = s * 0.28;
    QPainterPath sheet;
    sheet.moveTo(0, 0);
    sheet.lineTo(s, 0);
    sheet.lineTo(s, s - fold);
    sheet.lineTo(s - fold, s);
    sheet.lineTo(0, s);
    sheet.closeSubpath();
    // The fill runs diagonally from a lighter shade at the top left to the plain paper colour at
    // the bottom right.
    QLinearGradient fill(0, 0, s, s);
    fill.setColorAt(0, paper.lighter(112));
    fill.setColorAt(1, paper);
    // Outline width grows with the note as s / 32 but never below 1: 2.5 for an 80 px note, 1 for
    // the 14 px note inside the 16 px icon.
    p.setPen(QPen(paper.darker(150), qMax<qreal>(1.0, s / 32)));
    p.setBrush(fill);
    p.drawPath(sheet);

    QPainterPath corner;
    corner.moveTo(s, s - fold);
    corner.lineTo(s - fold, s - fold);
    corner.lineTo(s - fold, s);
    corner.closeSubpath();
    p.setBrush(paper.darker(125));
    p.drawPath(corner);

    // Text lines are left out of small notes; with the icon's note at seven eighths of the image,
    // sizes 16, 22 and 24 give notes of 14, 19.25 and 21, so lines start at the 32 px icon (note
    // 28).
    if (s >= 24) {
        p.setPen(QPen(paper.darker(170), qMax<qreal>(1.0, s / 24), Qt::SolidLine, Qt::RoundCap));
        for (int line = 0; line < 3; ++line) {
            // Lines sit at 42%, 58% and 74% of the side; the last stops 10% short of the fold's
            // edge (at 62%) instead of 82%, so it clears the turned corner.
            const qreal y = s * (0.42 + 0.16 * line);
            const qreal right = line == 2 ? s - fold - s * 0.1 : s * 0.82;
            p.drawLine(QPointF(s * 0.16, y), QPointF(right, y));
        }
    }

    const qreal pin = s * 0.2;
    // The gradient's centre sits up and left of the pin's middle, giving the head a highlight; its
    // radius of 0.6 pin reaches past the head's 0.5 pin radius.
    QRadialGradient head(QPointF(s * 0.5 - pin * 0.15, s * 0.12 - pin * 0.15), pin * 0.6);
    head.setColorAt(0, QColor(255, 140, 130));
    head.setColorAt(1, QColor(190, 20, 30));
    p.setPen(QPen(QColor(120, 10, 20), qMax<qreal>(0.8, s / 48)));
    p.setBrush(head);
    p.drawEllipse(QPointF(s * 0.5, s * 0.12), pin / 2, pin / 2);
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A margin of one sixteenth on each side: a 32 px icon gets 2 px and a 28 px note.
    const qreal margin = size / 16.0;
    p.translate(margin, margin);
    drawNote(p, size - 2 * margin, QColor(255, 214, 40));
    return image;
}

QImage drawLogo()
{
    // No alpha channel: the gradient covers every pixel, and the result is saved as JPEG.
    QImage image(400, 150, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(255, 253, 240));
    sky.setColorAt(1, QColor(250, 236, 196));
    p.fillRect(image.rect(), sky);

    // Three notes fanned out on the left.
    const struct
    {
        qreal x, y, angle;
        QColor paper;
    } notes[] = {{22, 40, -14, QColor(120, 220, 110)},
                 {44, 30, 8, QColor(255, 120, 110)},
                 {34, 36, -3, QColor(255, 214, 40)}};
    // Each note is rotated about its own centre: move to (x + 40, y + 40), rotate, move back by
    // half the 80 px side. Its shadow is drawn 4 right and 5 down, under the note. Later entries
    // paint over earlier ones, so the yellow note lies on top.
    for (const auto &note : notes) {
        p.save();
        p.translate(note.x + 40, note.y + 40);
        p.rotate(note.angle);
        p.translate(-40, -40);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRect(QRectF(4, 5, 80, 80));
        drawNote(p, 80, note.paper);
        p.restore();
    }

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    // A faint copy 2 px right and down is drawn first as the title's shadow.
    p.setPen(QColor(150, 90, 10, 70));
    p.drawText(QPointF(152, 104), QStringLiteral("Pindra"));
    p.setPen(QColor(110, 60, 0));
    p.drawText(QPointF(150, 102), QStringLiteral("Pindra"));

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(13);
    p.setFont(subtitle);
    p.setPen(QColor(140, 100, 40));
    p.drawText(QPointF(154, 124), QStringLiteral("sticky notes that fade"));

    p.setPen(QPen(QColor(220, 190, 120), 1));
    p.drawLine(QPointF(150, 112), QPointF(306, 112));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // JPEG at quality 90; any failed write, logo or icon, ends with exit code 1 and skips the
    // rest.
    if (!drawLogo().save(out.filePath(QStringLiteral("logo.jpg")), "JPEG", 90))
        return 1;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        if (!drawIcon(size).save(out.filePath(QStringLiteral("icon-%1.png").arg(size)), "PNG"))
            return 1;
    return 0;
}
