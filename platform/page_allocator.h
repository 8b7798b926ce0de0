// Pixel buffers that an image owns come from whole pages of the system and go back the same
// way (on Linux, blocks below kHugePageBytes come from the heap, cleared).
#ifndef VORM_PLATFORM_PAGE_ALLOCATOR_H
#define VORM_PLATFORM_PAGE_ALLOCATOR_H

#include <cstddef>
#include <cstdint>

namespace platform {

// Blocks of at least this many bytes are faulted in before they are handed out (Linux), with
// huge pages while the system gives them cheaply (transparent huge pages freed moments ago: one
// fault per 2 MiB rather than 512), otherwise with small pages, which then cost less.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Committed, read-write, zero-filled memory of at least bytes; null when the system refuses
// or bytes is 0. Of a large block, the first faultBytes (at least its first huge page) are
// faulted in; the rest comes with the first writes, in the kind of page that faulting found
// cheaper. A buffer that its data may never fill asks for no more than the data can fill.
void* AllocatePages(size_t bytes, size_t faultBytes = SIZE_MAX);

// False for a large block that AllocatePages faulted in less of than the whole (Windows faults
// none in: true there).
bool FaultedWhole(const void* block);

// Releases a block from AllocatePages; null is accepted.
void FreePages(void* block);

}  // namespace platform

#endif
