// Pixel buffers that an image owns come from whole pages of the system, not from the heap,
// and go back the same way.
#ifndef VORM_PLATFORM_PAGE_ALLOCATOR_H
#define VORM_PLATFORM_PAGE_ALLOCATOR_H

#include <cstddef>

namespace platform {

// Blocks of at least this many bytes are backed by huge pages where the system offers them
// (Linux transparent huge pages): their first touch then costs one fault per 2 MiB rather than
// one per 4 KiB, which for a large picture takes longer than reading its file.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Committed, read-write, zero-filled memory of at least bytes; null when the system refuses
// or bytes is 0.
void* AllocatePages(size_t bytes);

// Releases a block from AllocatePages; null is accepted.
void FreePages(void* block);

}  // namespace platform

#endif
