/*
 * Checks the row and buffer byte counts and their common upper limit, where a refused size gives
 * an empty result and never a wrapped number.
 */
#include <gtest/gtest.h>

#include "core/byte_counts.h"

namespace {

TEST(ByteCounts, RowsPackedAndPadded) {
  struct Case {
    int64_t width;
    uint32_t bits;
    uint32_t packed;
    uint32_t padded;
  };
  // Ten pixels of 4 bits take 5 bytes packed and 8 padded.
  for (Case c : {Case{0, 32, 0, 0}, Case{1, 1, 1, 4}, Case{9, 1, 2, 4}, Case{3, 24, 9, 12},
                 Case{10, 4, 5, 8}, Case{640, 32, 2560, 2560}}) {
    EXPECT_EQ(core::PackedRowBytes(c.width, c.bits), c.packed) << c.width << "x" << c.bits;
    EXPECT_EQ(core::PaddedRowBytes(c.width, c.bits), c.padded) << c.width << "x" << c.bits;
  }
}

TEST(ByteCounts, RefusesWhatDoesNotFitBelowTwoGiB) {
  EXPECT_EQ(core::PackedRowBytes(-1, 8), std::nullopt);
  EXPECT_EQ(core::PackedRowBytes(int64_t{1} << 31, 8), std::nullopt);
  EXPECT_EQ(core::PaddedRowBytes(0x20000000, 32), std::nullopt) << "2^31 bytes";
  // 0x1FFFFFFF pixels of 4 bytes make 0x7FFFFFFC, the last multiple of 4 below 2^31; one pixel
  // more reaches the limit.
  EXPECT_EQ(core::PaddedRowBytes(0x1FFFFFFF, 32), 0x7FFFFFFCu);
  EXPECT_EQ(core::BufferBytes(4, 0x1FFFFFFF), 0x7FFFFFFCu);
  EXPECT_EQ(core::BufferBytes(4, 0x20000000), std::nullopt);
  // 65536 x 32768 x 4 is 2^33: wraps to 0 in 32 bits.
  EXPECT_EQ(core::BufferBytes(65536 * 4, 32768), std::nullopt);
  EXPECT_EQ(core::BufferBytes(8, -1), std::nullopt);
  // Zero bytes is a valid size, distinct from a refusal.
  EXPECT_EQ(core::BufferBytes(0, 0x7FFFFFFF), 0u);
}

}  // namespace
