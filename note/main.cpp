#include "note/FormNote.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pindra"));
    TFormNote note;
    note.show();
    return app.exec();
}
