#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart entry that starts the tray host when the user logs in:
// <config folder>/autostart/Pindra.desktop.

QString AutostartEntryPath();

// The Exec value that runs program without arguments: the path in double quotes with the
// characters that are special inside them escaped, "%" doubled for the field codes, and then
// escaped once more as a desktop entry string value (backslashes doubled).
QString DesktopEntryExecValue(const QString &program);

QByteArray AutostartEntryContent(const QString &program);

// Both return the error to show the user, or an empty string on success. Removing an entry that
// is not there succeeds.
QString WriteAutostartEntry(const QString &program);
QString RemoveAutostartEntry();
