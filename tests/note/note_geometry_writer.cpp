// Saves note geometries into a Pindra.ini the way ending notes do: note_geometry_writer <file> <writer>
// <count>. Save i of writer w stores Left = Top = Width = Height = w * 1000000 + i and DefaultNoteType
// i % 4 + 1, so every set read back tells which save it came from. Exit code 0 when every save
// succeeded.
#include "note/NoteSettingsFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace pindra;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool writerOk = false;
    bool countOk = false;
    const int writer = args.size() == 4 ? args.at(2).toInt(&writerOk) : 0;
    const int count = args.size() == 4 ? args.at(3).toInt(&countOk) : 0;
    if (!writerOk || !countOk) {
        std::fprintf(stderr, "usage: note_geometry_writer <file> <writer> <count>\n");
        return 2;
    }
    try {
        for (int i = 0; i < count; ++i) {
            const int value = writer * 1000000 + i;
            IniFile file(args.at(1));
            NoteGeometrySettings{
                .left = value, .top = value, .width = value, .height = value, .noteType = i % 4 + 1}
                .Save(file);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
