#include "common/system/MemoryRelease.h"

#include <malloc.h>

namespace pindra {

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReturnLargeFreesPromptly()
{
#if defined(__GLIBC__)
    // Fixed values also stop the allocator from raising them by itself.
    constexpr int LargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, LargeBlockBytes);
#endif
}

} // namespace pindra
