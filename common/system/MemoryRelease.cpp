#include "common/system/MemoryRelease.h"

#include <malloc.h>

namespace pindra {

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace pindra
