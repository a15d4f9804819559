#pragma once

#include <QtGlobal>

// A note's date is its text file's creation time (its modification time where the file system
// keeps none; FileStateOf gives either), in local time and cut to the 2-second steps of the old
// DOS file dates.

// The day count of a file time (milliseconds since the epoch) in 2-second steps, in the local
// time zone last taken in with ReloadLocalTimeZone; times outside the DOS range (before 1980,
// after 2107) keep their real date and are cut the same way.
double NoteDateFromFileTime(qint64 fileMSecs);
