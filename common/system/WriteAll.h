#pragma once

#include <QByteArrayView>
#include <sys/types.h>

namespace pindra {

// Write every byte, going on after short writes and interrupted calls. Each returns 0 or the errno
// of the failure; a call that writes nothing counts as EIO, so a stuck file cannot loop for ever.

// At the descriptor's current position (which moves on).
int WriteAll(int fd, QByteArrayView bytes);

// At the given offset (the descriptor's position stays).
int WriteAllAt(int fd, QByteArrayView bytes, off_t offset);

} // namespace pindra
