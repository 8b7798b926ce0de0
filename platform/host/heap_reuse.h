// A program that handles many files in turn asks its heap for the same blocks again and again.
#ifndef VORM_PLATFORM_HEAP_REUSE_H
#define VORM_PLATFORM_HEAP_REUSE_H

namespace platform {

// Makes the C library's heap keep the blocks it is given back for the next requests instead of
// returning their pages to the system, where each new file would fault them in afresh. Called
// once, before the first allocation that matters; blocks of 16 MiB and more are still mapped
// and unmapped on their own. Only glibc's heap is told so; elsewhere this does nothing.
void KeepHeapForReuse();

}  // namespace platform

#endif
