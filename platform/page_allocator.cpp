#include "platform/page_allocator.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#endif

namespace platform {

#if defined(_WIN32)

void* AllocatePages(size_t bytes, size_t /*faultBytes*/) {
  // Committed memory is faulted in by its first writes on Windows.
  if (bytes == 0) return nullptr;
  return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

bool FaultedWhole(const void* /*block*/) {
  return true;
}

void FreePages(void* block) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

#else

namespace {

// munmap needs the mapping's start and length, kept in a header before the block with whether
// it was asked to be faulted in whole; 64 bytes keep the block aligned for any vector load. A
// block from the heap has length 0.
struct Mapping {
  void* base;
  size_t length;
  bool whole;
};
constexpr size_t kHeader = 64;
static_assert(sizeof(Mapping) <= kHeader);

#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)

// A huge page that takes longer than this to fault in costs more than its 512 small pages do
// (1.2 to 2.8 ms of them where measured; a huge page freed moments ago takes 0.1 ms).
constexpr int64_t kCheapHugePageNanoseconds = 1000000;

// Processor time of this thread: waiting for the processor is not the pages' cost.
int64_t ThreadNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Faults the range in, writable and still zero; false when the system declines (a kernel
// without the advice, memory short): the pages then come with the first writes, as they would.
bool FaultIn(char* start, size_t bytes) {
  return madvise(start, bytes, MADV_POPULATE_WRITE) == 0;
}

// Fresh memory has two costs on some machines: huge pages freed moments ago come back at
// once, but once the system has handed freed memory back to its hypervisor, each comes back
// several times slower than its 512 small pages (0.6 to 1.3 s for a picture of 192 MB, against
// 0.1 s). The block, advised to take huge pages, is faulted in huge page by huge page while
// they come cheap, and in small pages from the first that does not, as far as faultBytes; the
// rest keeps the advice that held last, for the first writes. Timing only the first huge page
// and leaving the rest to the writes is not enough: after a pause the first can be cheap and
// the rest not (a 192 MB load then took 0.7 s instead of 0.16).
void FaultInFresh(char* start, size_t bytes, size_t faultBytes) {
  madvise(start, bytes, MADV_HUGEPAGE);
  const size_t faulted = std::min(bytes, std::max(faultBytes, kHugePageBytes));
  for (size_t at = 0; at < faulted; at += kHugePageBytes) {
    const size_t span = std::min(kHugePageBytes, bytes - at);
    const int64_t before = ThreadNanoseconds();
    if (!FaultIn(start + at, span)) return;
    if (ThreadNanoseconds() - before <= kCheapHugePageNanoseconds) continue;
    const size_t done = at + span;
    if (done < bytes && madvise(start + done, bytes - done, MADV_NOHUGEPAGE) == 0 &&
        done < faulted) {
      FaultIn(start + done, faulted - done);
    }
    return;
  }
}

#else

// Only advice: where the system has no huge pages to give, the block works all the same.
void FaultInFresh(char* start, size_t bytes, size_t /*faultBytes*/) {
#if defined(MADV_HUGEPAGE)
  madvise(start, bytes, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

#endif

}  // namespace

void* AllocatePages(size_t bytes, size_t faultBytes) {
  if (bytes == 0 || bytes > SIZE_MAX - kHeader - kHugePageBytes) return nullptr;
  const size_t used = bytes + kHeader;
  if (bytes < kHugePageBytes) {
    // Small blocks come from the heap, cleared: one mapped afresh costs a fault a page, and
    // in a process of several threads every fault of a fresh page and every unmapping also
    // stops the other processors that run it to clear their address caches (parallel batches of
    // 640 x 480 pictures reduced through grey spent as much again on that).
    void* base = std::aligned_alloc(kHeader, (used + kHeader - 1) / kHeader * kHeader);
    if (base == nullptr) return nullptr;
    std::memset(base, 0, used);
    *static_cast<Mapping*>(base) = Mapping{base, 0, true};
    return static_cast<char*>(base) + kHeader;
  }
  // Huge pages cover only whole aligned 2 MiB ranges: a large block gets room to start on one.
  const size_t length = used + kHugePageBytes;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  const uintptr_t start =
      (reinterpret_cast<uintptr_t>(base) + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
  FaultInFresh(reinterpret_cast<char*>(start), used, faultBytes);
  *reinterpret_cast<Mapping*>(start) = Mapping{base, length, faultBytes >= bytes};
  return reinterpret_cast<char*>(start) + kHeader;
}

namespace {

const Mapping& MappingOf(const void* block) {
  return *reinterpret_cast<const Mapping*>(static_cast<const char*>(block) - kHeader);
}

}  // namespace

bool FaultedWhole(const void* block) {
  return MappingOf(block).whole;
}

void FreePages(void* block) {
  if (block == nullptr) return;
  const Mapping mapping = MappingOf(block);
  if (mapping.length == 0) {
    std::free(mapping.base);
  } else {
    munmap(mapping.base, mapping.length);
  }
}

#endif

}  // namespace platform
