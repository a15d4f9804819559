// The yardstick: the least a Qt Widgets program does to show a frameless window of a note's size.
// With "--label" it also shows one line of text, which makes Qt load its font database first.
// With "--tick" as well, that line counts down once a second in the note's font, size and place:
// what any Qt widget window with a changing label costs while idle, the floor of a note's idle cost.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
QString Countdown(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(322, 124);
    QLabel *label = nullptr;
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        label = new QLabel(QStringLiteral("02:59:50"), &window);
    QTimer tick;
    int seconds = 3 * 3600 - 10;
    if (label && QApplication::arguments().contains(QStringLiteral("--tick"))) {
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(13);
        font.setBold(true);
        label->setFont(font);
        label->setGeometry(5, 5, 146, 16);
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, label, [&] { label->setText(Countdown(--seconds)); });
        tick.start(1000);
    }
    window.show();
    return app.exec();
}
