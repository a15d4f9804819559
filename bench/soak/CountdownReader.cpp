#include "bench/soak/CountdownReader.h"

#include <QFont>
#include <QPainter>
#include <cstdlib>
#include <limits>
#include <xcb/xcb.h>

namespace {
// Where the note shows its countdown, in window coordinates: the label's left part, up to where the
// alarm button covers it, and how the label draws it.
const QRect labelRect(5, 5, 68, 16);
QFont LabelFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

qint64 Difference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(lineA[x]) - qGray(lineB[x]));
    }
    return sum;
}
} // namespace

struct CountdownReader::Connection
{
    xcb_connection_t *xcb = nullptr;
};

CountdownReader::CountdownReader(const QString &display) : connection_(std::make_unique<Connection>())
{
    xcb_connection_t *xcb = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(xcb)) {
        xcb_disconnect(xcb);
        return;
    }
    connection_->xcb = xcb;
}

CountdownReader::~CountdownReader()
{
    if (connection_->xcb)
        xcb_disconnect(connection_->xcb);
}

bool CountdownReader::isConnected() const
{
    return connection_->xcb != nullptr;
}

QImage CountdownReader::capture(quint32 window) const
{
    if (!connection_->xcb)
        return {};
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        connection_->xcb,
        xcb_get_image(connection_->xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, window, qint16(labelRect.x()),
                      qint16(labelRect.y()), quint16(labelRect.width()), quint16(labelRect.height()), ~0u),
        nullptr);
    QImage image;
    // A 24-bit visual comes as 32 bits a pixel, blue first: Qt's RGB32 on a little-endian machine.
    const int bytes = labelRect.width() * labelRect.height() * 4;
    if (reply && reply->depth == 24 && xcb_get_image_data_length(reply) >= bytes)
        image = QImage(xcb_get_image_data(reply), labelRect.width(), labelRect.height(),
                       labelRect.width() * 4, QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    return image;
}

QString CountdownReader::text(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    return QString::asprintf("%02lld:%02lld:%02lld", hours, minutes, seconds % 60);
}

QImage CountdownReader::draw(qint64 seconds, QRgb background) const
{
    QImage image(labelRect.size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(LabelFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), labelRect.size()), Qt::AlignLeft | Qt::AlignVCenter, text(seconds));
    return image;
}

std::optional<qint64> CountdownReader::read(const QImage &label, qint64 around, qint64 spread) const
{
    if (label.size() != labelRect.size())
        return std::nullopt;
    // The text is vertically centred in the label: its top left corner shows the paper.
    const QRgb paper = label.pixel(0, 0);
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 secondBest = best;
    qint64 found = -1;
    for (qint64 seconds = std::max<qint64>(0, around - spread); seconds <= around + spread; ++seconds) {
        const qint64 difference = Difference(label, draw(seconds, paper));
        if (difference < best) {
            secondBest = best;
            best = difference;
            found = seconds;
        } else if (difference < secondBest) {
            secondBest = difference;
        }
    }
    // Texts a second apart differ in at least one digit, a difference far larger than any
    // smoothing of the glyphs' edges.
    if (found < 0 || best * 4 >= secondBest)
        return std::nullopt;
    return found;
}
