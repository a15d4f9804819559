#pragma once

namespace pindra {

// Hands the heap's free pages back to the system, so that memory a large piece of work used and
// freed no longer counts against the program.
void ReleaseFreedMemory();

} // namespace pindra
