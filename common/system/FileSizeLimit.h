#pragma once

namespace pindra {

// Beyond the user's file size limit (ulimit -f) a write ends the program with SIGXFSZ, losing what was
// being saved. With the signal ignored the write fails with EFBIG instead and takes the ordinary path
// of a failed save. Called once at program start; programs started later inherit the setting.
void IgnoreFileSizeLimitSignal();

} // namespace pindra
