// Binds the file dialog library the way the programs do and says whether it found one.
#include "components/KestrixLibrary.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool bound = pindra::BindKestrixLibrary();
    std::puts(bound ? "bound" : "unbound");
    pindra::UnbindKestrixLibrary();
    return 0;
}
