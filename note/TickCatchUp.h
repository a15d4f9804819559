#pragma once

#include <QtGlobal>

// How many whole seconds the countdown should step at a tick, given the wall-clock times
// (milliseconds) of the previous tick and of this one. A normal tick steps one second; when
// two or more whole seconds have passed (the machine slept, or the event loop was held up)
// it steps all of them so the note still ends on time. A clock set backwards steps one.
int SecondsToCatchUp(qint64 previousTickMSecs, qint64 nowMSecs);
