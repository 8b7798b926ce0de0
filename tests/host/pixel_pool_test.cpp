// The reference host's pool of large pixel buffers: a buffer given back serves the next request
// of its size, within the pool's limits, and pictures loaded one after another share it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "host/pixel_pool.h"
#include "support/module_fixture.h"
#include "support/test_files.h"
#include "support/test_heap.h"

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// A system of pages that gives at most kScarcePagesBytes in all, and notes what it was asked.
constexpr size_t kScarcePagesBytes = 20 * kMiB;
struct ScarceBlock {
  size_t bytes;
  bool whole;  // asked to be faulted in whole
};
std::map<const void*, ScarceBlock> scarceBlocks;
size_t scarceLive = 0, lastFaultBytes = 0;

void* AllocateScarce(size_t bytes, size_t faultBytes) {
  lastFaultBytes = faultBytes;
  if (scarceLive + bytes > kScarcePagesBytes) return nullptr;
  void* block = std::calloc(bytes, 1);
  scarceBlocks[block] = {bytes, faultBytes >= bytes};
  scarceLive += bytes;
  return block;
}

bool ScarceFaultedWhole(const void* block) {
  return scarceBlocks.at(block).whole;
}

void FreeScarce(void* block) {
  scarceLive -= scarceBlocks.at(block).bytes;
  scarceBlocks.erase(block);
  std::free(block);
}

constexpr host::PageSource kScarcePages{AllocateScarce, ScarceFaultedWhole, FreeScarce};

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

// When the system refuses fresh pages, the buffers kept are released and it is asked again.
TEST(PixelPool, ReleasesWhatItKeepsWhenTheSystemRefuses) {
  {
    host::PixelPool pool(4, 64 * kMiB, kScarcePages);
    void* a = pool.Take(8 * kMiB);
    void* b = pool.Take(8 * kMiB);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(pool.Take(8 * kMiB), nullptr);  // 24 MiB in use: refused, nothing to release
    pool.Give(a, 8 * kMiB);
    pool.Give(b, 8 * kMiB);
    void* c = pool.Take(12 * kMiB);  // 16 kept + 12 pass 20: both kept go
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(pool.keptBuffers(), 0u);
    EXPECT_EQ(scarceLive, 12 * kMiB);
    pool.Give(c, 12 * kMiB);
    EXPECT_EQ(pool.Take(24 * kMiB), nullptr);  // more than the system has: refused still
    EXPECT_EQ(pool.keptBuffers(), 0u);
  }
  EXPECT_EQ(scarceLive, 0u);
}

// A buffer faulted in only as far as a short file could fill it is released when given back:
// kept, it would hand the next picture of its size pages that are not in place.
TEST(PixelPool, ReleasesBuffersNotFaultedInWhole) {
  host::PixelPool pool(4, 64 * kMiB, kScarcePages);
  void* partial = pool.Take(8 * kMiB, 3 * kMiB);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(lastFaultBytes, 3 * kMiB);
  pool.Give(partial, 8 * kMiB);
  EXPECT_EQ(pool.keptBuffers(), 0u);
  EXPECT_EQ(scarceLive, 0u);
  void* whole = pool.Take(8 * kMiB, 8 * kMiB);
  pool.Give(whole, 8 * kMiB);
  EXPECT_EQ(pool.keptBuffers(), 1u);
}

// Giving back allocates nothing: it runs in the host's FreePixels and in the destructor of a
// context, where a failure to allocate could only end the process.
TEST(PixelPool, GivesBackWithoutAllocating) {
  host::PixelPool pool(3, 64 * kMiB, kScarcePages);
  const uint64_t sizes[3] = {4 * kMiB, 5 * kMiB, 6 * kMiB};
  void* buffers[3] = {pool.Take(sizes[0]), pool.Take(sizes[1]), pool.Take(sizes[2])};
  {
    test::FailingAllocations failing(1);
    for (int i = 0; i < 3; ++i)
      pool.Give(buffers[i], sizes[i]);
    EXPECT_EQ(failing.failures(), 0);
  }
  EXPECT_EQ(pool.keptBuffers(), 3u);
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
