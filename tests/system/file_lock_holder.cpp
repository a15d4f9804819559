// Takes a lock the way settings writers and note saves do, prints "locked" and holds it until its
// standard input closes (then lets go as every holder does: the lock file goes) or it is killed:
// file_lock_holder <lock file>.
#include "common/system/FileLock.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace pindra;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: file_lock_holder <lock file>\n");
        return 2;
    }
    const ScopedFileLock lock(args.at(1), QDeadlineTimer(QDeadlineTimer::Forever));
    if (!lock.isLocked())
        return 1;
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
