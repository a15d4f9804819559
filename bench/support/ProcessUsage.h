#pragma once

#include <QtGlobal>
#include <optional>

// What a running process has used so far, read from /proc; nothing when the process is gone or the
// file cannot be read.

// The process's unique set size in KiB: Private_Clean + Private_Dirty from /proc/<pid>/smaps_rollup.
std::optional<qint64> PrivateMemoryKiB(qint64 pid);

// CPU time (user + system) in seconds, from /proc/<pid>/stat.
std::optional<double> ProcessCpuSeconds(qint64 pid);
