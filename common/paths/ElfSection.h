#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace pindra {

// The contents of the first section named sectionName in the ELF file fileName (32 or 64 bit, either
// byte order). The file is untrusted: no value, rather than a crash or a hang, when it is missing, not a
// regular file, not ELF, truncated, has offsets or sizes that do not fit, or the section is larger
// than maxSize.
std::optional<QByteArray> ReadElfSection(const QString &fileName, const QByteArray &sectionName,
                                         qint64 maxSize);

} // namespace pindra
