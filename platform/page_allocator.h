// Pixel buffers that an image owns come from whole pages of the system, not from the heap,
// and go back the same way.
#ifndef VORM_PLATFORM_PAGE_ALLOCATOR_H
#define VORM_PLATFORM_PAGE_ALLOCATOR_H

#include <cstddef>

namespace platform {

// Committed, read-write, zero-filled memory of at least bytes; null when the system refuses
// or bytes is 0.
void* AllocatePages(size_t bytes);

// Releases a block from AllocatePages; null is accepted.
void FreePages(void* block);

}  // namespace platform

#endif
