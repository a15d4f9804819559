// The yardstick: the least a Qt Widgets program does to show a frameless window of a note's size.
// With "--label" it also shows one line of text, which makes Qt load its font database first.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(322, 124);
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        new QLabel(QStringLiteral("02:59:50"), &window);
    window.show();
    return app.exec();
}
