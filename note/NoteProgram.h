#pragma once

// Starts the note program: one note window, until the note ends. Returns the exit code.
int RunNoteProgram(int argc, char *argv[]);
