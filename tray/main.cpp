/*
 * Entry point: passes arguments to the tray host and returns its exit code.
 */
#include "tray/TrayProgram.h"

int main(int argc, char *argv[])
{
    return RunTrayHost(argc, argv);
}
