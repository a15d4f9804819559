#pragma once

#include <QString>

namespace pindra {

// Whether candidate names a newer version than current. Both are dotted numbers such as "1.4.4.182";
// only the first four parts count, and a missing or non-numeric part counts as 0. White space and
// control characters also separate parts, so a trailing line break does no harm.
bool IsNewerVersion(const QString &current, const QString &candidate);

} // namespace pindra
