#pragma once

// Runs the tray host: its application object, main window and message loop, until "Exit" or a
// termination signal. Answers the process's exit code.
int RunTrayHost(int argc, char *argv[]);
