#pragma once

#include <QStringList>

#include <functional>

namespace pindra {

// Starts another program detached, with its arguments as a list (never through a shell).
// The result is the system's answer; callers that must not care may ignore it.
bool StartProgramDetached(const QString &program, const QStringList &arguments = {});

// Tests replace the start with an observer; an empty function restores real starts.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void SetProgramStarterForTests(ProgramStarter starter);

} // namespace pindra
