#pragma once

#include <QtGlobal>
#include <optional>

// The process's unique set size in KiB: Private_Clean + Private_Dirty from /proc/<pid>/smaps_rollup.
std::optional<qint64> PrivateMemoryKiB(qint64 pid);
