#pragma once

#include <QtGlobal>

// How many whole seconds the countdown should step at a tick, given the boot-clock times
// (milliseconds) of the previous tick and of this one. A normal tick steps one second; when
// two or more whole seconds have passed (the machine slept, or the event loop was held up)
// it steps all of them so the note still ends on time. Times out of order step one.
int SecondsToCatchUp(qint64 previousTickMSecs, qint64 nowMSecs);
