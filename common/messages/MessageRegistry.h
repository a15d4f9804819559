#pragma once

#include "common/messages/PostedMessage.h"

#include <QString>

namespace pindra {

// Same name, same number in every process of this user, the name compared without regard to
// case; numbers lie in 0xC000..0xFFFF. 0 when the name cannot be registered: empty, longer than
// 255 characters, not valid UTF-16, the registry full or unusable.
MessageNumber RegisterMessageName(const QString &name);

} // namespace pindra
