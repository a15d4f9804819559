#pragma once

namespace pindra {

// Hands the heap's free pages back to the system, so that memory a large piece of work used and
// freed no longer counts against the program.
void ReleaseFreedMemory();

// For a long-running program that now and then holds and frees tens of MiB (the tray host's notes
// list): large blocks come from the system and go straight back to it, and a heap's free top is
// handed back. Otherwise the allocator raises both limits after the first large block is freed and
// keeps what the list freed, even through ReleaseFreedMemory.
void ReturnLargeFreesPromptly();

} // namespace pindra
