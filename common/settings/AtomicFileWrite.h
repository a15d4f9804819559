#pragma once

#include <QByteArray>
#include <QString>

namespace pindra {

// Replaces the file's content as one step: the bytes go to a temporary file in the same folder, reach
// the disk, and the temporary file is renamed over the target, keeping the target's permission bits.
// A reader sees either the old or the new file, never a part. Returns false when the system refuses.
bool ReplaceFileAtomically(const QString &path, const QByteArray &content);

} // namespace pindra
