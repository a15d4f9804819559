// The yardstick: the least a Qt Widgets program does to show a frameless window of a note's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(322, 124);
    window.show();
    return app.exec();
}
