/*
 * Hands the whole run to RunNoteProgram and returns its exit code.
 */
#include "note/NoteProgram.h"

int main(int argc, char *argv[])
{
    return RunNoteProgram(argc, argv);
}
