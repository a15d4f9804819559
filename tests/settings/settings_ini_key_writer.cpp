// Writes the keys <prefix>0 .. <prefix><count-1> of section [Keys] one by one, each with its number
// as value. Exit code 0 when every write succeeded.
#include "common/settings/IniFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace pindra;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool countOk = false;
    const int count = args.size() == 4 ? args.at(3).toInt(&countOk) : 0;
    if (!countOk) {
        std::fprintf(stderr, "usage: settings_ini_key_writer <file> <key prefix> <count>\n");
        return 2;
    }
    try {
        for (int i = 0; i < count; ++i)
            IniFile(args.at(1)).WriteInteger(QStringLiteral("Keys"), args.at(2) + QString::number(i), i);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
