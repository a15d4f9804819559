#pragma once

namespace pindra {

// Makes Qt send a window's painted pixels to the X server through its socket instead of through a
// shared-memory image. With shared memory, Qt has to wait for the server (a round trip, which wakes
// the program's event thread as well) before it may paint again into an area it sent before; a note
// repaints its countdown in the same place every second, so each tick would cost two extra
// wake-ups. The countdown is a few thousand bytes, which the socket carries just as cheaply.
//
// Call before the application object is built; a choice the user made (QT_XCB_NO_MITSHM set, to any
// value) is kept. Other platforms than X ignore it. The programs this one starts inherit it.
void SendWindowPixelsThroughSocket();

} // namespace pindra
