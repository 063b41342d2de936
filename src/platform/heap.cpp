#include "platform/heap.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovel {

void KeepFreedHeap() {
#if defined(__GLIBC__)
    // Up to 8 MB of free memory at the top of the heap stays with the
    // program, and the heap grows in steps of 1 MB.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TOP_PAD, 1024 * 1024);
#endif
}

} // namespace tovel
