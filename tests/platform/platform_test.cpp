#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/page_allocator.h"
#include "platform/processor.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>

#include <vector>
#endif

namespace {

TEST(PageAllocator, GivesZeroedWritablePages) {
  // Small blocks, and large ones that take huge pages where the system has them.
  for (size_t bytes :
       {size_t{3 * 4096 + 17}, platform::kHugePageBytes, 5 * platform::kHugePageBytes + 4093}) {
    auto* block = static_cast<unsigned char*>(platform::AllocatePages(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << bytes;
    for (size_t i = 0; i < bytes; i += 511)
      EXPECT_EQ(block[i], 0) << bytes;
    std::memset(block, 0xAB, bytes);
    EXPECT_EQ(block[bytes - 1], 0xAB);
    EXPECT_TRUE(platform::FaultedWhole(block)) << bytes;
    platform::FreePages(block);
  }
  platform::FreePages(nullptr);
}

#if defined(MADV_POPULATE_WRITE)
// Pages of the block [block, block + bytes) that are resident.
size_t ResidentPages(const unsigned char* block, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(block) / page * page;
  const uintptr_t end = reinterpret_cast<uintptr_t>(block) + bytes;
  std::vector<unsigned char> resident((end - first + page - 1) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0);
  size_t count = 0;
  for (unsigned char r : resident)
    count += r & 1;
  return count;
}

// A large block is handed out with its first faultBytes in place, in huge or small pages, so
// that the module's first writes to a fresh picture fault nothing in; the rest, which the data
// of a short file never reaches, stays uncommitted, and the block says it was not faulted whole.
TEST(PageAllocator, LargeBlocksComeFaultedInAsFarAsAsked) {
  const size_t huge = platform::kHugePageBytes, page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = 16 * huge + 4093;
  struct Case {
    size_t faultBytes;
    size_t leastBytes, mostBytes;  // resident, in bytes
    bool whole;
  };
  for (Case c : {Case{SIZE_MAX, bytes, bytes, true}, Case{bytes, bytes, bytes, true},
                 // At least the first huge page, whose cost chooses the kind of page.
                 Case{0, page, 2 * huge, false}, Case{5 * huge + 1, 5 * huge, 7 * huge, false}}) {
    auto* block = static_cast<unsigned char*>(platform::AllocatePages(bytes, c.faultBytes));
    ASSERT_NE(block, nullptr);
    const size_t resident = ResidentPages(block, bytes) * page;
    EXPECT_GE(resident + page, c.leastBytes) << c.faultBytes;
    EXPECT_LE(resident, c.mostBytes + 2 * page) << c.faultBytes;  // the block starts mid-page
    EXPECT_EQ(platform::FaultedWhole(block), c.whole) << c.faultBytes;
    for (size_t i = 0; i < bytes; i += 4093)
      EXPECT_EQ(block[i], 0) << c.faultBytes;
    platform::FreePages(block);
  }
}
#endif

TEST(PageAllocator, RefusesZeroBytes) {
  EXPECT_EQ(platform::AllocatePages(0), nullptr);
}

TEST(Processor, LevelsFromFeatureFlags) {
  const uint32_t mmx = 1u << 23, fxsr = 1u << 24, sse = 1u << 25, sse2 = 1u << 26;
  const uint32_t osxsave = 1u << 27, avx = 1u << 28, avx2 = 1u << 5;
  const uint32_t sse2Level = mmx | fxsr | sse | sse2, avxFlags = osxsave | avx;
  const uint64_t avxState = 0x7;  // x87, SSE and AVX state
  struct Case {
    uint32_t edx1, ecx1, ebx7;
    uint64_t xcr0;
    int32_t level;
  };
  for (Case c :
       {Case{0, 0, 0, 0, 0}, Case{mmx, 0, 0, 0, 1}, Case{mmx | sse, 0, 0, 0, 1},
        Case{fxsr | sse, 0, 0, 0, 2}, Case{mmx | fxsr | sse, 0, 0, 0, 2},
        Case{fxsr | sse | sse2, 0, 0, 0, 3}, Case{fxsr | sse2, 0, 0, 0, 3},
        Case{sse | sse2, 0, 0, 0, 0}, Case{fxsr, 0, 0, 0, 0},
        Case{sse2Level, avxFlags, avx2, avxState, 4}, Case{fxsr | sse2, avxFlags, avx2, 0x6, 4},
        // AVX2 without SSE2 is no processor; the level is that of the flags of leaf 1.
        Case{fxsr | sse, avxFlags, avx2, avxState, 2},
        // The system keeps no AVX state, or does not say (no OSXSAVE): SSE2 only.
        Case{sse2Level, avxFlags, avx2, 0x3, 3}, Case{sse2Level, avx, avx2, avxState, 3},
        // AVX without AVX2, or AVX2 without AVX.
        Case{sse2Level, avxFlags, 0, avxState, 3}, Case{sse2Level, osxsave, avx2, avxState, 3}}) {
    platform::ProcessorFeatures features;
    features.edx1 = c.edx1;
    features.ecx1 = c.ecx1;
    features.ebx7 = c.ebx7;
    features.xcr0 = c.xcr0;
    EXPECT_EQ(platform::LevelFromFeatures(features), c.level)
        << std::hex << c.edx1 << " " << c.ecx1 << " " << c.ebx7 << " " << c.xcr0;
  }
}

TEST(Processor, ProbeAgreesWithThisProcessor) {
  // Every processor these builds run on has SSE2 (x86-64 requires it), and its operating
  // system keeps SSE state: the guarded instruction must not fault. The compiler's run-time
  // checks the AVX2 flag and the system's AVX state on its own.
  __builtin_cpu_init();
  EXPECT_EQ(platform::ProbeProcessor(), __builtin_cpu_supports("avx2") ? 4 : 3);
}

}  // namespace
