// The filing of pixels into the leaves of one depth, by its two ways: a table of slots where
// each leaf gets many pixels, sorting the pixels by key where each gets a few.
#include "quantize/color_tree_filing.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "support/test_images.h"

namespace {

using test::Bytes;

struct Leaf {
  uint32_t pixels = 0;
  uint64_t sum[3] = {};
};

TEST(LeafFiling, LeavesInKeyOrderWithEveryPixelSummed) {
  struct Case {
    const char* name;
    uint32_t depth;
    uint32_t pixelBytes;
    uint8_t mask;      // of every byte: fewer colours, more pixels a leaf
    bool manyPerLeaf;  // the table's way, else the sorting way
  };
  const Case cases[] = {
      {"many colours at depth 8", 8, 3, 0xFF, false},
      {"many colours at depth 7, 4-byte pixels", 7, 4, 0xFF, false},
      {"many colours at depth 3", 3, 3, 0x1F, true},
      {"few colours at depth 8", 8, 3, 0xC1, true},
      {"few colours at depth 6, 4-byte pixels", 6, 4, 0x83, true},
  };
  std::mt19937 random(59);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t width = 300, height = 40;
    Bytes pixels(size_t{width} * height * c.pixelBytes);
    for (uint8_t& byte : pixels)
      byte = static_cast<uint8_t>(random() & c.mask);
    // Every fifth 4-byte pixel transparent, and passed over.
    if (c.pixelBytes == 4) {
      for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = i % 20 == 3 ? 0 : 255;
    }
    std::map<uint32_t, Leaf> expected;
    for (size_t i = 0; i < pixels.size(); i += c.pixelBytes) {
      if (c.pixelBytes == 4 && pixels[i + 3] == 0) continue;
      Leaf& leaf = expected[PathOf(&pixels[i]) >> 3 * (8 - c.depth)];
      ++leaf.pixels;
      for (uint32_t b = 0; b < 3; ++b)
        leaf.sum[b] += pixels[i + b];
    }
    const size_t area = size_t{width} * height;
    // Well inside either way: more than 16 pixels a leaf, or fewer than 4.
    ASSERT_EQ(area > 16 * expected.size(), c.manyPerLeaf) << expected.size() << " leaves";
    ASSERT_EQ(area < 4 * expected.size(), !c.manyPerLeaf) << expected.size() << " leaves";

    TreeCubes cubes;
    LeafFiling filing(cubes, c.depth);
    ASSERT_TRUE(cubes.Prepare(c.depth, expected.size()));
    ASSERT_TRUE(filing.Prepare(expected.size(), area));
    // Row by row, as the tree files them.
    for (uint32_t y = 0; y < height; ++y) {
      filing.File(&pixels[size_t{y} * width * c.pixelBytes], width, c.pixelBytes,
                  c.pixelBytes == 4);
    }
    ASSERT_TRUE(filing.Finish());

    ASSERT_EQ(cubes.leafCount(), expected.size());
    size_t i = 0;
    for (const auto& [key, leaf] : expected) {
      const LeafCube& filed = cubes.leaves()[i++];
      EXPECT_EQ(filed.key, key);
      EXPECT_EQ(filed.pixels, leaf.pixels) << "key " << key;
      for (uint32_t b = 0; b < 3; ++b)
        EXPECT_EQ(filed.sum[b], leaf.sum[b]) << "key " << key << ", byte " << b;
    }
  }
}

}  // namespace
