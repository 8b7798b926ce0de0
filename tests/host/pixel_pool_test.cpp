// The reference host's pool of large pixel buffers: a buffer given back serves the next request
// of its size, within the pool's limits, and pictures loaded one after another share it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/pixel_pool.h"
#include "support/module_fixture.h"
#include "support/test_files.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(PixelPool, AGivenBufferServesTheNextRequestOfItsSize) {
  host::PixelPool pool(2, 64 * kMiB);
  void* first = pool.Take(8 * kMiB);
  ASSERT_NE(first, nullptr);
  std::memset(first, 0x5A, 8 * kMiB);
  pool.Give(first, 8 * kMiB);
  EXPECT_EQ(pool.keptBuffers(), 1u);
  void* other = pool.Take(6 * kMiB);  // another size: fresh pages
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(static_cast<unsigned char*>(other)[6 * kMiB - 1], 0);
  void* again = pool.Take(8 * kMiB);
  EXPECT_EQ(again, first);
  EXPECT_EQ(pool.keptBuffers(), 0u);
  pool.Give(again, 8 * kMiB);
  pool.Give(other, 6 * kMiB);
  EXPECT_EQ(pool.keptBuffers(), 2u);
}

TEST(PixelPool, KeepsWithinItsLimitsReleasingTheOldestFirst) {
  host::PixelPool pool(2, 20 * kMiB);
  void* a = pool.Take(4 * kMiB);
  void* b = pool.Take(5 * kMiB);
  void* c = pool.Take(6 * kMiB);
  void* large = pool.Take(24 * kMiB);
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr && large != nullptr);
  pool.Give(a, 4 * kMiB);
  pool.Give(b, 5 * kMiB);
  pool.Give(c, 6 * kMiB);  // a third buffer: the oldest, a, goes
  EXPECT_EQ(pool.keptBuffers(), 2u);
  pool.Give(large, 24 * kMiB);  // more than the pool holds in all: released at once
  EXPECT_EQ(pool.keptBuffers(), 2u);
  void* d = pool.Take(10 * kMiB);
  pool.Give(d, 10 * kMiB);  // 5 + 6 + 10 MiB pass 20: b goes
  EXPECT_EQ(pool.keptBuffers(), 2u);
  EXPECT_EQ(pool.Take(6 * kMiB), c);
  EXPECT_EQ(pool.Take(10 * kMiB), d);
  EXPECT_EQ(pool.keptBuffers(), 0u);
  pool.Give(c, 6 * kMiB);
  pool.Give(d, 10 * kMiB);
}

TEST(PixelPool, PicturesLoadedOneAfterAnotherShareTheirBuffer) {
  // 2000 x 1500 pixels of 32 bits: 12 MB, from the system's pages.
  std::string file = "P5\n2000 1500\n255\n" + std::string(size_t{2000} * 1500, '\x80');
  const std::string path = test::ScratchPath("grey.pgm");
  test::WriteFile(path, test::ToBytes(file));
  void* buffers[2] = {};
  for (void*& buffer : buffers) {
    host::HostContext host;
    ASSERT_EQ(host.Load(test::TheModule(), path, FormatCode::PGM), ResultCode::RCOK);
    buffer = host.image(0)->pixels;
    EXPECT_EQ(static_cast<const uint32_t*>(buffer)[size_t{2000} * 1500 - 1], 0xFF808080u);
  }
  EXPECT_EQ(buffers[0], buffers[1]);
}

}  // namespace
