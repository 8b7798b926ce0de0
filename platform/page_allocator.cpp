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

// munmap needs the length, kept in a header before the block; 64 bytes keep the block aligned
// for any vector load.
constexpr size_t kHeader = 64;

}  // namespace

void* AllocatePages(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - kHeader) return nullptr;
  size_t mapped = bytes + kHeader;
  void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  *static_cast<size_t*>(base) = mapped;
  return static_cast<char*>(base) + kHeader;
}

void FreePages(void* block) {
  if (block == nullptr) return;
  char* base = static_cast<char*>(block) - kHeader;
  munmap(base, *reinterpret_cast<size_t*>(base));
}

#endif

}  // namespace platform
