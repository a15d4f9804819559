#pragma once

#include <QtGlobal>
#include <optional>

// What a running process has used so far, read from /proc; nothing when the process is gone or the
// file cannot be read.

// The process's unique set size in KiB: Private_Clean + Private_Dirty from /proc/<pid>/smaps_rollup.
std::optional<qint64> PrivateMemoryKiB(qint64 pid);

// CPU time (user + system) in seconds, from /proc/<pid>/stat: whole clock ticks, as the kernel counts
// them for top and ps.
std::optional<double> ProcessCpuSeconds(qint64 pid);

// CPU time of all the process's threads in nanoseconds, from /proc/<pid>/task/*/schedstat: what the
// scheduler really ran them, to the nanosecond, where clock ticks only sample it.
std::optional<qint64> ProcessRunNanoseconds(qint64 pid);

// How often the process's threads have gone to sleep waiting for something (voluntary context
// switches, summed over /proc/<pid>/task/*/status): each is one wake-up later on.
std::optional<qint64> ProcessWakeUps(qint64 pid);

// How many descriptors the process has open (/proc/<pid>/fd).
std::optional<int> OpenDescriptorCount(qint64 pid);
