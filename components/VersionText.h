#pragma once

#include <QString>

namespace pindra {

// The longest version text the update offer shows, in characters (code points).
constexpr int MaxShownVersionLength = 64;

// The fetched version text as the update offer shows it: its first line with something on it,
// without control and formatting characters, cut after MaxShownVersionLength characters and
// trimmed. The server's text is outside input: a long or binary body must not make the box
// wider or taller than the screen, nor hide or reorder what is around it.
QString ShownVersionText(const QString &fetched);

} // namespace pindra
