#pragma once

#include "common/system/Seam.h"

#include <QStringList>

namespace pindra {

// Starts another program detached, with its arguments as a list (never through a shell).
// The result is the system's answer; callers that must not care may ignore it.
bool StartProgramDetached(const QString &program, const QStringList &arguments = {});

using ProgramStarter = bool(const QString &program, const QStringList &arguments);
Seam<ProgramStarter> &ProgramStarterSeam();

} // namespace pindra
