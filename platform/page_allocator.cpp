#include "platform/page_allocator.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>

#include <cstdint>
#endif

namespace platform {

#if defined(_WIN32)

void* AllocatePages(size_t bytes) {
  if (bytes == 0) return nullptr;
  return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void FreePages(void* block) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

#else

namespace {

// munmap needs the mapping's start and length, kept in a header before the block; 64 bytes
// keep the block aligned for any vector load.
struct Mapping {
  void* base;
  size_t length;
};
constexpr size_t kHeader = 64;
static_assert(sizeof(Mapping) <= kHeader);

}  // namespace

void* AllocatePages(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - kHeader - kHugePageBytes) return nullptr;
  const size_t used = bytes + kHeader;
  const bool huge = bytes >= kHugePageBytes;
  // Huge pages cover only whole aligned 2 MiB ranges: a large block gets room to start on one.
  const size_t length = huge ? used + kHugePageBytes : used;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(base);
  if (huge) {
    start = (start + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system has no huge pages to give, the block works all the same.
    madvise(reinterpret_cast<void*>(start), used, MADV_HUGEPAGE);
#endif
  }
  *reinterpret_cast<Mapping*>(start) = Mapping{base, length};
  return reinterpret_cast<char*>(start) + kHeader;
}

void FreePages(void* block) {
  if (block == nullptr) return;
  const Mapping mapping = *reinterpret_cast<const Mapping*>(static_cast<char*>(block) - kHeader);
  munmap(mapping.base, mapping.length);
}

#endif

}  // namespace platform
