#pragma once

class QProcess;

// Asks a measured program to end and kills it if it has not within three seconds, so that no run
// leaves a window behind for the next one.
void StopProcess(QProcess &process);
