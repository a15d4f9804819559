#pragma once

class TKestrixDialog;

// Sets up the settings window's dialog for choosing the alarm sound.
void ConfigureAlarmSoundDialog(TKestrixDialog &dialog);
