// A note that gets a change and then ends through exit() within the same event, as Qt ends a
// program whose X server went away. Prints the note's text file name.
#include "note/FormNote.h"
#include "note/NoteProcess.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pindra"));
    const QString text = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("text");
    NoteProcess process;
    TFormNote note(process);
    std::printf("%s\n", qPrintable(note.NoteFileName()));
    std::fflush(stdout);
    note.findChild<QPlainTextEdit *>(QStringLiteral("Memo"))->insertPlainText(text);
    std::exit(1);
}
