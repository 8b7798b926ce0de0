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
    platform::FreePages(block);
  }
  platform::FreePages(nullptr);
}

#if defined(MADV_POPULATE_WRITE)
// A large block is handed out with every page in place, in huge or small pages: the module's
// first writes to a fresh picture fault nothing in.
TEST(PageAllocator, LargeBlocksComeFaultedIn) {
  const size_t bytes = 5 * platform::kHugePageBytes + 4093;
  auto* block = static_cast<unsigned char*>(platform::AllocatePages(bytes));
  ASSERT_NE(block, nullptr);
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(block) / page * page;
  const uintptr_t end = reinterpret_cast<uintptr_t>(block) + bytes;
  std::vector<unsigned char> resident((end - first + page - 1) / page);
  ASSERT_EQ(mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0);
  size_t missing = 0;
  for (unsigned char r : resident)
    missing += (r & 1) == 0;
  EXPECT_EQ(missing, 0u) << "of " << resident.size() << " pages";
  platform::FreePages(block);
}
#endif

TEST(PageAllocator, RefusesZeroBytes) {
  EXPECT_EQ(platform::AllocatePages(0), nullptr);
}

TEST(Processor, LevelsFromFeatureFlags) {
  const uint32_t mmx = 1u << 23, fxsr = 1u << 24, sse = 1u << 25, sse2 = 1u << 26;
  struct Case {
    uint32_t edx;
    int32_t level;
  };
  for (Case c : {Case{0, 0}, Case{mmx, 1}, Case{mmx | sse, 1}, Case{fxsr | sse, 2},
                 Case{mmx | fxsr | sse, 2}, Case{fxsr | sse | sse2, 3}, Case{fxsr | sse2, 3},
                 Case{sse | sse2, 0}, Case{fxsr, 0}}) {
    EXPECT_EQ(platform::LevelFromFeatures(c.edx), c.level) << std::hex << c.edx;
  }
}

TEST(Processor, ProbeAgreesWithThisProcessor) {
  // Every processor these builds run on has SSE2 (x86-64 requires it), and its operating
  // system keeps SSE state: the guarded instruction must not fault.
  EXPECT_EQ(platform::ProbeProcessor(), 3);
}

}  // namespace
