/*
 * Sets up the alarm-sound file dialog with a fixed GUID, a filter of audio formats, and a limit of
 * two files.
 */
#include "tray/AlarmSoundDialog.h"

#include "components/KestrixDialog.h"

void ConfigureAlarmSoundDialog(TKestrixDialog &dialog)
{
    dialog.setDialogGUID(QStringLiteral("{38E40701-9B88-49A7-913C-25D7D7FF609D}"));
    // The filter is a run of caption and pattern pairs joined by "|", with the patterns inside a
    // pair separated by ";".
    dialog.setFilter(QStringLiteral(
        "All Supported Audio "
        "files|*.mp3;*.mp2;*.mp1;*.mpa;*.wav;*.mod;*.mo3;*.it;*.xm;*.s3m;*.mtm;*.umx;*.ogg"
        "|MPEG Streams (*.mp3,*.mp2,*.mp1,*.mpa)|*.mp3;*.mp2;*.mp1;*.mpa;*.mp4"
        "|WAV Streams (*.wav)|*.wav"
        "|Music Modules (*.mod,*.mo3,*.it,*.xm,*.s3m,*.mtm,*.umx)|*.mod;*.mo3;*.it;*.xm;*.s3m;*.mtm;*.umx"
        "|Ogg Vorbis (*.ogg)|*.ogg"
        "|All files (*.*)|*.*"));
    dialog.setMaxFiles(2);
}
