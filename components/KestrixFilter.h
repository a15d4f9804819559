#pragma once

#include <QString>
#include <QStringList>

namespace pindra {

// Turns the component's filter text "Description|*.a;*.b|Description|*.c" into Qt's name
// filters, one "Description (*.a *.b)" per pair, keeping the description and its patterns.
// Qt reads the last parenthesised list at the end of a filter as its patterns, so the patterns
// always follow the description in a group of their own, also when the description ends with a
// list of its own ("MPEG Streams (*.mp3,*.mp2) (*.mp3 *.mp2 *.mp4)"). "*.*" means every file
// and becomes "*", which on this platform also matches names without a dot. A description
// without patterns offers every file; an empty text gives no filters.
QStringList QtNameFilters(const QString &filter);

} // namespace pindra
