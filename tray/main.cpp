#include "tray/FormSplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pindra Tray Application"));
    TFormSplash splash;
    splash.show();
    return app.exec();
}
