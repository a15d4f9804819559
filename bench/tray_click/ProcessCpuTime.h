#pragma once

#include <QtGlobal>
#include <optional>

// CPU time (user + system) a running process has used so far, in seconds, from /proc/<pid>/stat;
// nothing when the process is gone or the file cannot be read.
std::optional<double> ProcessCpuSeconds(qint64 pid);
