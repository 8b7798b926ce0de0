#include "platform/host/heap_reuse.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepHeapForReuse() {
#if defined(__GLIBC__)
  // glibc maps a large block afresh for every request and unmaps it when freed, and returns the
  // free top of its heap to the system: a batch of 640 x 480 pictures faulted in about 2 MB of
  // fresh pages a file. Blocks below 16 MiB (within the threshold's limit on 32-bit builds too)
  // come from the heap, which keeps up to 64 MiB of free top.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace platform
