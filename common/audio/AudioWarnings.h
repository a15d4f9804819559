#pragma once

#include <QString>

namespace pindra {

// The warnings both programs show when the audio output is unusable.
namespace AudioWarnings {

inline const QString VersionError = QStringLiteral("Error loading bass.dll version 2.4.");
inline const QString InitError = QStringLiteral("Error initializing bass.dll version 2.4.");

} // namespace AudioWarnings

} // namespace pindra
