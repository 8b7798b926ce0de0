#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/page_allocator.h"
#include "platform/processor.h"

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
