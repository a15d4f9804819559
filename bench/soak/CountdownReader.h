#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

// Reads what a note's countdown label shows, from outside and without the note's help: it takes the
// label's pixels from the X server and compares them with the countdown texts drawn here the way the
// note draws them (same font, size and colours). Needs a QGuiApplication (the offscreen platform
// will do) for the drawing.
class CountdownReader
{
public:
    explicit CountdownReader(const QString &display);
    ~CountdownReader();

    bool isConnected() const;
    // The label's pixels in the note's window now; a null image when the window cannot be read.
    QImage capture(quint32 window) const;
    // The number of seconds the captured label shows, found among around - spread .. around + spread;
    // nothing when no text matches clearly better than all others.
    std::optional<qint64> read(const QImage &label, qint64 around, qint64 spread) const;

    static QString text(qint64 seconds);

private:
    QImage draw(qint64 seconds, QRgb background) const;

    struct Connection;
    std::unique_ptr<Connection> connection_;
};
