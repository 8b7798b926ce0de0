// The colour tree on its own: filing, weights, folding, the palette and the mapping by descent.
#include "quantize/color_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_files.h"

namespace {

using test::Bytes;

// A 24-bit picture with its target and palette, reduced by one tree.
struct Picture {
  Picture(uint32_t width, uint32_t height, Bytes pixels, uint32_t pixelBytes = 3)
      : pixels(std::move(pixels)), target(size_t{(width + 3) / 4 * 4} * height, 0xEE) {
    image.source = this->pixels.data();
    image.pixelBytes = pixelBytes;
    image.sourceStride = width * pixelBytes;
    image.width = width;
    image.height = height;
    image.target = target.data();
    image.targetStride = (width + 3) / 4 * 4;
    image.palette = palette;
  }

  // The target's indices without row padding.
  Bytes Indices() const {
    Bytes indices;
    for (uint32_t y = 0; y < image.height; ++y) {
      const uint8_t* row = &target[size_t{y} * image.targetStride];
      indices.insert(indices.end(), row, row + image.width);
    }
    return indices;
  }

  Bytes pixels;
  Bytes target;
  uint8_t palette[256][4] = {};
  TreeImage image;
};

Bytes Repeat(const Bytes& pixel, size_t times) {
  Bytes pixels;
  for (size_t i = 0; i < times; ++i)
    pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  return pixels;
}

// The whole run for two colours in grey, without dithering.
void ReduceToTwo(ColorTree& tree, int32_t depthSetting = 0) {
  ASSERT_TRUE(tree.Begin(2, depthSetting));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  ASSERT_TRUE(tree.Shrink(2));
  tree.MapImage(2, false, true);
}

TEST(ColorTree, DepthFromTheSettingOrTheColourCount) {
  Picture picture(1, 1, {1, 2, 3});
  struct Case {
    uint32_t n;
    int32_t setting;
    uint32_t depth;
  };
  for (Case c : {Case{2, 0, 2}, Case{2, 1, 2}, Case{4, 0, 2}, Case{5, 0, 3}, Case{16, 1, 3},
                 Case{64, 0, 4}, Case{256, 0, 5}, Case{257, 0, 6}, Case{2, 2, 2}, Case{2, 5, 5},
                 Case{2, 8, 8}, Case{2, 9, 8}, Case{2, -1, 8}}) {
    ColorTree tree(picture.image, nullptr, 0);
    ASSERT_TRUE(tree.Begin(c.n, c.setting));
    EXPECT_EQ(tree.depth(), c.depth) << c.n << " colours, setting " << c.setting;
  }
}

TEST(ColorTree, WeightsHalveFromLevelToLevel) {
  // 640 x 480 = 307200 pixels, 19 binary digits: a pixel adds 2^12 at level 1, 2^11 at level 2.
  Picture picture(640, 480, Repeat({10, 20, 30}, 640 * 480));
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(2, 3));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  const ColorNode& root = tree.root();
  EXPECT_EQ(root.weight, 0xFFFFFFFFu);
  EXPECT_EQ(root.parent, &root);
  ASSERT_EQ(root.census, 1u);
  const ColorNode& one = *root.child[0];
  EXPECT_EQ(one.weight, 307200u * 4096);
  EXPECT_EQ(one.level, 1u);
  EXPECT_EQ(one.centre[0], 64);
  ASSERT_EQ(one.census, 1u);
  const ColorNode& two = *one.child[0];
  EXPECT_EQ(two.weight, 307200u * 2048);
  EXPECT_EQ(two.centre[0], 32);
  const ColorNode& three = *two.child[0];
  EXPECT_EQ(three.count, 307200u) << "filing ends at the deepest level";
  EXPECT_EQ(three.sum[2], 307200u * 30);
  EXPECT_EQ(tree.nodeCount(), 4u);
}

TEST(ColorTree, ByteAtTheCentreGoesToTheLowerHalf) {
  Picture picture(2, 1, {128, 128, 128, 129, 128, 128});
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(2, 2));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  EXPECT_EQ(tree.root().census, 0x03u) << "128 is child 0, 129 in byte 0 is child 1";
  EXPECT_EQ(tree.root().child[1]->centre[0], 192);
  EXPECT_EQ(tree.root().child[1]->id, 1u);
}

TEST(ColorTree, OneColourGivesOneEntry) {
  Picture picture(3, 2, Repeat({40, 50, 60}, 6));
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(2, 0));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  ASSERT_TRUE(tree.Shrink(2));
  tree.MapImage(2, false, false);
  EXPECT_EQ(tree.colourCount(), 1u);
  EXPECT_EQ(picture.Indices(), Bytes(6, 0));
  EXPECT_EQ(Bytes(picture.palette[0], picture.palette[0] + 4), (Bytes{40, 50, 60, 255}));
}

TEST(ColorTree, EntriesAreRoundedMeans) {
  // One cell at depth 2; the means of bytes 0, 1, 2 are 0.5, 0.25 and 0.75.
  Picture picture(4, 1, {1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0});
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(4, 2));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  ASSERT_TRUE(tree.Shrink(4));
  tree.MapImage(4, false, false);
  EXPECT_EQ(tree.colourCount(), 1u);
  EXPECT_EQ(Bytes(picture.palette[0], picture.palette[0] + 4), (Bytes{1, 0, 1, 255}));
}

TEST(ColorTree, BlueIsTheDarkerOfRedAndBlue) {
  const Bytes red = {0, 0, 255}, blue = {255, 0, 0};
  Bytes pixels = red;
  for (const Bytes* p : {&blue, &blue, &red})
    pixels.insert(pixels.end(), p->begin(), p->end());
  Picture picture(4, 1, pixels);
  ColorTree tree(picture.image, nullptr, 0);
  ReduceToTwo(tree);
  EXPECT_EQ(tree.colourCount(), 2u);
  EXPECT_EQ(picture.Indices(), (Bytes{0, 1, 1, 0}));
  EXPECT_EQ(Bytes(picture.palette[0], picture.palette[0] + 4), (Bytes{255, 255, 255, 255}));
  EXPECT_EQ(Bytes(picture.palette[1], picture.palette[1] + 4), (Bytes{0, 0, 0, 255}));
}

TEST(ColorTree, EqualBrightnessKeepsTheOrderOfTheTree) {
  // Both brightness 38; the first in post-order (child 0 of the root) becomes white.
  Picture picture(2, 1, {129, 40, 0, 0, 0, 128});
  ColorTree tree(picture.image, nullptr, 0);
  ReduceToTwo(tree);
  EXPECT_EQ(picture.Indices(), (Bytes{1, 0}));
}

TEST(ColorTree, SingleClusterIsClassedByItsOwnBrightness) {
  struct Case {
    Bytes colour;
    uint8_t index;
  };
  for (const Case& c : {Case{{0, 0, 0}, 1}, Case{{127, 127, 127}, 1}, Case{{128, 128, 128}, 0},
                        Case{{255, 255, 255}, 0}, Case{{0, 0, 255}, 1}}) {
    Picture picture(5, 1, Repeat(c.colour, 5));
    // A stale entry 1 of any brightness must not decide.
    std::memset(picture.palette[1], c.index == 1 ? 0 : 255, 4);
    ColorTree tree(picture.image, nullptr, 0);
    ReduceToTwo(tree);
    EXPECT_EQ(picture.Indices(), Bytes(5, c.index)) << int{c.colour[0]} << "," << int{c.colour[2]};
  }
}

TEST(ColorTree, EqualWeightsFoldInOnePass) {
  // Four colours in four cubes of level 1, one pixel each: every cell has the same weight at
  // each level, so each folding pass takes all of them, and the root ends as the only cell.
  Picture picture(4, 1, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(2, 0));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  ASSERT_TRUE(tree.Shrink(2));
  EXPECT_EQ(tree.root().census, 0u);
  EXPECT_EQ(tree.root().count, 4u);
  tree.MapImage(2, false, true);
  EXPECT_EQ(tree.colourCount(), 1u);
  EXPECT_EQ(picture.Indices(), Bytes(4, 1)) << "the mean (64, 64, 64) is dark";
}

TEST(ColorTree, ManyColoursCutLevelsWhileFiling) {
  // 2^18 colours, each its own cell at depth 8: the tree passes 266817 live nodes and loses a
  // level before it has filed them all.
  const uint32_t width = 512, height = 512;
  Bytes pixels;
  pixels.reserve(size_t{width} * height * 3);
  for (uint32_t i = 0; i < width * height; ++i) {
    pixels.push_back(static_cast<uint8_t>(i));
    pixels.push_back(static_cast<uint8_t>(i >> 8));
    pixels.push_back(static_cast<uint8_t>((i >> 16) * 64 + (i & 63)));
  }
  Picture picture(width, height, pixels);
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(2, 8));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  EXPECT_LT(tree.depth(), 8u);
  EXPECT_LE(tree.nodeCount(), ColorTree::kMaxLiveNodes + 8);
  ASSERT_TRUE(tree.Shrink(2));
  tree.MapImage(2, false, true);
  EXPECT_LE(tree.colourCount(), 2u);
  for (uint8_t index : picture.Indices())
    ASSERT_LE(index, 1u);
}

TEST(ColorTree, SkippedTransparentColoursTakeTheNearestEntry) {
  // The third pixel is transparent and of a colour the tree never saw: its descent stops at the
  // root, which has no entry of its own; the nearest of black and white is white.
  Picture picture(3, 1, {0, 0, 0, 255, 255, 255, 255, 255, 200, 200, 50, 0}, 4);
  picture.image.skipTransparent = true;
  ColorTree tree(picture.image, nullptr, 0);
  ReduceToTwo(tree);
  EXPECT_EQ(picture.Indices(), (Bytes{1, 0, 0}));
}

TEST(ColorTree, NothingFiledMapsEveryPixelToWhite) {
  Picture picture(2, 1, {0, 0, 0, 0, 9, 9, 9, 0}, 4);
  picture.image.skipTransparent = true;
  std::memset(picture.palette, 0, sizeof picture.palette);
  picture.palette[1][0] = 255;  // a stale entry brighter than entry 0
  ColorTree tree(picture.image, nullptr, 0);
  ReduceToTwo(tree);
  EXPECT_EQ(tree.colourCount(), 0u);
  EXPECT_EQ(picture.Indices(), (Bytes{0, 0}));
}

TEST(ColorTree, FindClosestKeepsTheFirstOfEqualCandidates) {
  Picture picture(2, 1, {0, 0, 0, 0, 0, 200});
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(tree.Begin(2, 0));
  ASSERT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
  ASSERT_TRUE(tree.Shrink(2));
  tree.MapImage(2, false, false);
  ASSERT_EQ(tree.colourCount(), 2u);
  const uint8_t halfway[3] = {0, 0, 100}, nearer[3] = {0, 0, 101};
  EXPECT_EQ(tree.FindClosest(tree.root(), halfway, 9), 0u)
      << "equally far: the first in post-order";
  EXPECT_EQ(tree.FindClosest(tree.root(), nearer, 9), 1u);
  EXPECT_EQ(tree.FindClosest(*tree.root().child[0], nearer, 9), 0u) << "only below that node";
}

// Progress reports of a tree, and a stop at the k-th.
class Recorder final : public TreeProgress {
 public:
  explicit Recorder(size_t stopAt = 0) : stopAt_(stopAt) {}
  bool Report(uint32_t value) override {
    values.push_back(value);
    return values.size() != stopAt_;
  }
  std::vector<uint32_t> values;

 private:
  size_t stopAt_;
};

TEST(ColorTree, ReportsWhileFilingAndShrinking) {
  // 600 x 300 = 180000 pixels: pacing divisor 2, a report every 150 rows, then the passes.
  Bytes pixels;
  for (uint32_t i = 0; i < 600u * 300; ++i) {
    uint8_t v = static_cast<uint8_t>(i % 251);
    pixels.insert(pixels.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v * 7)});
  }
  Picture picture(600, 300, pixels);
  Recorder recorder;
  ColorTree tree(picture.image, &recorder, 2);
  ReduceToTwo(tree, 8);
  ASSERT_GE(recorder.values.size(), 3u);
  EXPECT_EQ(recorder.values[0], 0u);
  EXPECT_EQ(recorder.values[1], 15u) << "before row 150 of 300";
  for (size_t i = 2; i < recorder.values.size(); ++i) {
    EXPECT_GE(recorder.values[i], 30u);
    EXPECT_LE(recorder.values[i], 100u);
  }
}

TEST(ColorTree, NoShrinkingNeededReportsOneHundred) {
  Picture picture(2, 1, {0, 0, 0, 255, 255, 255});
  Recorder recorder;
  ColorTree tree(picture.image, &recorder, 2);
  ReduceToTwo(tree);
  EXPECT_EQ(recorder.values, (std::vector<uint32_t>{0, 100}));
}

TEST(ColorTree, OneRowReportsWithoutDividingByZero) {
  Picture picture(200000, 1, Repeat({1, 2, 3}, 200000));
  Recorder recorder;
  ColorTree tree(picture.image, &recorder, 2);
  ReduceToTwo(tree);
  EXPECT_EQ(recorder.values, (std::vector<uint32_t>{0, 100}));
}

TEST(ColorTree, FourBytePixelsReportByPixel) {
  // 400 x 400 = 160000 pixels, divisor 2: reports before pixels 0 and 80000.
  Picture picture(400, 400, Repeat({1, 2, 3, 255}, 400 * 400), 4);
  Recorder recorder;
  ColorTree tree(picture.image, &recorder, 2);
  ReduceToTwo(tree);
  EXPECT_EQ(recorder.values, (std::vector<uint32_t>{0, 15, 100}));
}

TEST(ColorTree, StopsAtAZeroAnswer) {
  Picture picture(400, 400, Repeat({1, 2, 3, 255}, 400 * 400), 4);
  Recorder recorder(2);
  ColorTree tree(picture.image, &recorder, 2);
  ASSERT_TRUE(tree.Begin(2, 0));
  EXPECT_EQ(tree.AddPixels(), ColorTree::Outcome::kStopped);
  EXPECT_EQ(tree.root().child[0]->child[0]->count, 80000u) << "the pixels before the stop";
}

}  // namespace
