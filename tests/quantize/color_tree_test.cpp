// The colour tree on its own: filing, weights, folding, the palette and the mapping by descent.
#include "quantize/color_tree.h"
#include "quantize/palette_mapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "support/test_images.h"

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

// Begin and AddPixels, then Shrink to n; with shrink clear, a Shrink that folds nothing and
// makes every node filed. False when a step did not end as it should.
bool Grow(ColorTree& tree, uint32_t n, int32_t depthSetting, bool shrink = true) {
  tree.Begin(n, depthSetting);
  return tree.AddPixels() == ColorTree::Outcome::kDone &&
         tree.Shrink(shrink ? n : 0xFFFFFFFF) == ColorTree::Outcome::kDone;
}

// Begin and AddPixels only: the cubes filed, no node made yet.
bool File(ColorTree& tree, uint32_t n, int32_t depthSetting) {
  tree.Begin(n, depthSetting);
  return tree.AddPixels() == ColorTree::Outcome::kDone;
}

// The whole run for two colours in grey, without dithering.
void ReduceToTwo(ColorTree& tree, int32_t depthSetting = 0) {
  ASSERT_TRUE(Grow(tree, 2, depthSetting));
  MapToPalette(tree, 2, false, true);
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
    tree.Begin(c.n, c.setting);
    EXPECT_EQ(tree.depth(), c.depth) << c.n << " colours, setting " << c.setting;
  }
}

TEST(ColorTree, WeightsHalveFromLevelToLevel) {
  // 640 x 480 = 307200 pixels, 19 binary digits: a pixel adds 2^12 at level 1, 2^11 at level 2.
  Picture picture(640, 480, test::Repeat({10, 20, 30}, 640 * 480));
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(Grow(tree, 2, 3, false));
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
  ASSERT_TRUE(Grow(tree, 2, 2, false));
  EXPECT_EQ(tree.root().census, 0x03u) << "128 is child 0, 129 in byte 0 is child 1";
  EXPECT_EQ(tree.root().child[1]->centre[0], 192);
  EXPECT_EQ(tree.root().child[1]->id, 1u);
}

TEST(ColorTree, OneColourGivesOneEntry) {
  Picture picture(3, 2, test::Repeat({40, 50, 60}, 6));
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(Grow(tree, 2, 0));
  MapToPalette(tree, 2, false, false);
  EXPECT_EQ(tree.colourCount(), 1u);
  EXPECT_EQ(picture.Indices(), Bytes(6, 0));
  EXPECT_EQ(Bytes(picture.palette[0], picture.palette[0] + 4), (Bytes{40, 50, 60, 255}));
}

TEST(ColorTree, EntriesAreRoundedMeans) {
  // One cell at depth 2; the means of bytes 0, 1, 2 are 0.5, 0.25 and 0.75.
  Picture picture(4, 1, {1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0});
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(Grow(tree, 4, 2));
  MapToPalette(tree, 4, false, false);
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
    Picture picture(5, 1, test::Repeat(c.colour, 5));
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
  ASSERT_TRUE(Grow(tree, 2, 0));
  EXPECT_EQ(tree.root().census, 0u);
  EXPECT_EQ(tree.root().count, 4u);
  MapToPalette(tree, 2, false, true);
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
  ASSERT_TRUE(File(tree, 2, 8));
  EXPECT_LT(tree.depth(), 8u);
  EXPECT_LE(tree.nodeCount(), ColorTree::kMaxLiveNodes + 8);
  ASSERT_EQ(tree.Shrink(2), ColorTree::Outcome::kDone);
  MapToPalette(tree, 2, false, true);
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
  for (bool dither : {false, true}) {
    Picture picture(2, 1, {0, 0, 0, 0, 9, 9, 9, 0}, 4);
    picture.image.skipTransparent = true;
    std::memset(picture.palette, 0, sizeof picture.palette);
    picture.palette[1][0] = 255;  // a stale entry brighter than entry 0
    ColorTree tree(picture.image, nullptr, 0);
    ASSERT_TRUE(Grow(tree, 2, 0));
    MapToPalette(tree, 2, dither, true);
    EXPECT_EQ(tree.colourCount(), 0u);
    EXPECT_EQ(picture.Indices(), (Bytes{0, 0})) << dither;
  }
}

TEST(ColorTree, FindClosestKeepsTheFirstOfEqualCandidates) {
  Picture picture(2, 1, {0, 0, 0, 0, 0, 200});
  ColorTree tree(picture.image, nullptr, 0);
  ASSERT_TRUE(Grow(tree, 2, 0));
  MapToPalette(tree, 2, false, false);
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
  Picture picture(200000, 1, test::Repeat({1, 2, 3}, 200000));
  Recorder recorder;
  ColorTree tree(picture.image, &recorder, 2);
  ReduceToTwo(tree);
  EXPECT_EQ(recorder.values, (std::vector<uint32_t>{0, 100}));
}

TEST(ColorTree, FourBytePixelsReportByPixel) {
  // 400 x 400 = 160000 pixels, divisor 2: reports before pixels 0 and 80000.
  Picture picture(400, 400, test::Repeat({1, 2, 3, 255}, 400 * 400), 4);
  Recorder recorder;
  ColorTree tree(picture.image, &recorder, 2);
  ReduceToTwo(tree);
  EXPECT_EQ(recorder.values, (std::vector<uint32_t>{0, 15, 100}));
}

TEST(ColorTree, StopsAtAZeroAnswer) {
  Picture picture(400, 400, test::Repeat({1, 2, 3, 255}, 400 * 400), 4);
  Recorder recorder(2);
  ColorTree tree(picture.image, &recorder, 2);
  tree.Begin(2, 0);
  EXPECT_EQ(tree.AddPixels(), ColorTree::Outcome::kStopped);
  ASSERT_EQ(tree.Shrink(0xFFFFFFFF), ColorTree::Outcome::kDone);
  EXPECT_EQ(tree.root().child[0]->child[0]->count, 80000u) << "the pixels before the stop";
}

// Shrink as a plain walk: pass after pass over the live tree in post-order, counting the cells
// with pixels and the least weight, folding every node at or below the threshold.
class ReferenceShrink {
 public:
  explicit ReferenceShrink(ColorTree& tree) : tree_(tree) {}

  void Run(uint32_t n) {
    uint32_t colours = tree_.cellCount();
    nextThreshold_ = 1;
    while (colours > n) {
      threshold_ = nextThreshold_;
      nextThreshold_ = 0xFFFFFFFE;
      colours_ = 0;
      Pass(const_cast<ColorNode&>(tree_.root()));
      colours = colours_;
    }
    finalColours = colours;
  }

  uint32_t finalColours = 0;

 private:
  void Pass(ColorNode& node) {
    for (uint32_t k = 0; k < 8; ++k) {
      if ((node.census >> k & 1) != 0) Pass(*node.child[k]);
    }
    if (node.count != 0) ++colours_;
    if (node.weight < nextThreshold_) nextThreshold_ = node.weight;
    if (node.weight <= threshold_) tree_.MergeIntoParent(node);
  }

  ColorTree& tree_;
  uint32_t colours_ = 0;
  uint32_t threshold_ = 0;
  uint32_t nextThreshold_ = 0;
};

// Every live node's place, count and sums, in post-order.
std::vector<uint64_t> LiveNodes(const ColorNode& node) {
  std::vector<uint64_t> nodes;
  for (uint32_t k = 0; k < 8; ++k) {
    if ((node.census >> k & 1) == 0) continue;
    std::vector<uint64_t> below = LiveNodes(*node.child[k]);
    nodes.insert(nodes.end(), below.begin(), below.end());
  }
  nodes.insert(nodes.end(), {node.level, node.id, node.weight, node.count, node.sum[0], node.sum[1],
                             node.sum[2]});
  return nodes;
}

// Runs Shrink on one picture's tree (divisor 3) and the plain walk on the other's and compares
// the trees and, when mapped, the palettes and indices; the reports are the ones given.
void ExpectShrinkAsThePlainWalk(Picture& fast, Picture& plain, int32_t depthSetting, uint32_t n,
                                bool map, const std::vector<uint32_t>& reports) {
  Recorder recorder;
  ColorTree fastTree(fast.image, &recorder, 3), plainTree(plain.image, nullptr, 0);
  ASSERT_TRUE(File(fastTree, n, depthSetting));
  ASSERT_TRUE(Grow(plainTree, n, depthSetting, false));
  recorder.values.clear();
  ASSERT_EQ(fastTree.Shrink(n), ColorTree::Outcome::kDone);
  ReferenceShrink reference(plainTree);
  reference.Run(n);
  EXPECT_EQ(fastTree.cellCount(), reference.finalColours);
  EXPECT_EQ(recorder.values, reports);
  EXPECT_EQ(fastTree.nodeCount(), plainTree.nodeCount());
  EXPECT_TRUE(LiveNodes(fastTree.root()) == LiveNodes(plainTree.root()));
  if (!map) return;
  MapToPalette(fastTree, n, false, true);
  MapToPalette(plainTree, n, false, true);
  EXPECT_EQ(fast.target, plain.target);
  EXPECT_EQ(Bytes(&fast.palette[0][0], &fast.palette[0][0] + 1024),
            Bytes(&plain.palette[0][0], &plain.palette[0][0] + 1024));
}

TEST(ColorTree, ShrinkFoldsAsThePlainWalkDoes) {
  struct Case {
    const char* name;
    uint32_t width, height;
    int32_t depthSetting;
    uint32_t n;
    uint32_t seedMask;
    // 30 + 70 x pass div excess before every (excess div 100)-th pass: excesses below 100
    // report nothing.
    std::vector<uint32_t> reports;
  };
  for (const Case& c : {Case{"noisy photo at depth 8", 320, 240, 8, 2, 0x0F, {30}},
                        Case{"smooth at depth 6", 300, 200, 6, 2, 0x00, {30, 30}},
                        Case{"noisy at depth 4, 16 colours",
                             256,
                             256,
                             4,
                             16,
                             0x3F,
                             {30, 30, 31, 32, 32, 33, 34, 34}},
                        Case{"many colours at depth 8, 256 colours", 512, 300, 8, 256, 0xFF, {30}},
                        Case{"tiny", 5, 3, 3, 2, 0xFF, {}}}) {
    SCOPED_TRACE(c.name);
    Bytes pixels;
    uint32_t seed = 7;
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        seed = seed * 1103515245 + 12345;
        uint32_t noise = (seed >> 16) & c.seedMask;
        pixels.insert(pixels.end(), {static_cast<uint8_t>(x + noise), static_cast<uint8_t>(y * 3),
                                     static_cast<uint8_t>((x * y) % 251 + noise)});
      }
    }
    Picture fast(c.width, c.height, pixels), plain(c.width, c.height, pixels);
    ExpectShrinkAsThePlainWalk(fast, plain, c.depthSetting, c.n, true, c.reports);
  }
}

TEST(ColorTree, ShrinkFoldsDeeperNodesFirstAmongEqualWeights) {
  // 2^24 pixels leave no weight shift for levels 7 and 8: a level-7 cube holding one level-8
  // cell weighs as much as that cell, and the cell must fold first. One row of 4096 pixels
  // read 4096 times; the target is never written, as the trees are not mapped.
  Bytes row;
  for (uint32_t x = 0; x < 4096; ++x) {
    uint8_t v = static_cast<uint8_t>(x / 64 * 4);
    row.insert(row.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)});
  }
  Picture fast(4096, 1, row), plain(4096, 1, row);
  for (Picture* picture : {&fast, &plain}) {
    picture->image.height = 4096;
    picture->image.sourceStride = 0;
  }
  ExpectShrinkAsThePlainWalk(fast, plain, 8, 2, false, {});
}

// Filing as the tree's rules spell it out, pixel by pixel: each walks down from the root to the
// depth of the moment, creating the nodes it lacks and adding 2^levelShift[level] to the weight
// of each node it passes; before a pixel, more than kMaxLiveNodes live nodes fold the deepest
// level into the one above. A tree of its own, to compare with the tree's live nodes.
class ReferenceFiling {
 public:
  ReferenceFiling(const TreeImage& image, uint32_t depth) : image_(image), depth_(depth) {
    uint32_t digits = 0;
    for (uint32_t area = image.width * image.height; area != 0; area >>= 1)
      ++digits;
    for (uint32_t level = 0; level <= 8; ++level)
      shift_[level] = 32 - digits > level ? 32 - digits - level : 0;
    root_ = New(nullptr, 0, 0);
    root_->centre[0] = root_->centre[1] = root_->centre[2] = 128;
  }

  // Files the first pixels of the image: rows of 3-byte pixels, or 4-byte pixels.
  void File(uint32_t pixels) {
    const uint32_t perRow = image_.pixelBytes == 3 ? image_.width : pixels;
    for (uint32_t i = 0; i < pixels; ++i) {
      const uint8_t* pixel = image_.source + size_t{i / perRow} * image_.sourceStride +
                             size_t{i % perRow} * image_.pixelBytes;
      if (image_.pixelBytes == 4 && image_.skipTransparent && pixel[3] == 0) continue;
      if (live_ > ColorTree::kMaxLiveNodes) Cut(*root_);
      Node* node = root_;
      for (uint32_t level = 1; level <= depth_; ++level) {
        uint32_t k = 0;
        for (int c = 0; c < 3; ++c)
          k |= (pixel[c] > node->centre[c] ? 1u : 0u) << c;
        if (node->child[k] == nullptr) {
          Node* child = New(node, k, level);
          const int half = level <= 7 ? 1 << (7 - level) : 0;
          for (int c = 0; c < 3; ++c)
            child->centre[c] = node->centre[c] + ((k >> c & 1) != 0 ? half : -half);
          node->child[k] = child;
          node->census |= static_cast<uint8_t>(1u << k);
          if (level == depth_) ++colours_;
        }
        node = node->child[k];
        node->weight += 1u << shift_[level];
      }
      ++node->count;
      for (int c = 0; c < 3; ++c)
        node->sum[c] += pixel[c];
    }
  }

  // The live nodes in post-order, as LiveNodes gives them.
  std::vector<uint64_t> Live() const { return Live(*root_); }
  uint32_t depth() const { return depth_; }
  uint32_t live() const { return live_; }
  uint32_t colours() const { return colours_; }

 private:
  struct Node {
    Node* parent;
    Node* child[8];
    uint32_t id, level;
    uint8_t census;
    int centre[3];
    uint32_t weight, count;
    uint64_t sum[3];
  };

  Node* New(Node* parent, uint32_t id, uint32_t level) {
    nodes_.push_back(Node{parent, {}, id, level, 0, {}, level == 0 ? 0xFFFFFFFF : 0, 0, {}});
    ++live_;
    return &nodes_.back();
  }

  void Cut(Node& node) {
    for (uint32_t k = 0; k < 8; ++k) {
      if ((node.census >> k & 1) == 0) continue;
      Node& child = *node.child[k];
      Cut(child);
      if (child.level == depth_) {
        node.census &= static_cast<uint8_t>(~(1u << k));
        node.count += child.count;
        for (int c = 0; c < 3; ++c)
          node.sum[c] += child.sum[c];
        --live_;
      }
    }
    if (&node == root_) --depth_;
  }

  std::vector<uint64_t> Live(const Node& node) const {
    std::vector<uint64_t> nodes;
    for (uint32_t k = 0; k < 8; ++k) {
      if ((node.census >> k & 1) == 0) continue;
      std::vector<uint64_t> below = Live(*node.child[k]);
      nodes.insert(nodes.end(), below.begin(), below.end());
    }
    nodes.insert(nodes.end(), {node.level, node.id, node.weight, node.count, node.sum[0],
                               node.sum[1], node.sum[2]});
    return nodes;
  }

  const TreeImage& image_;
  uint32_t depth_;
  uint32_t shift_[9];
  std::deque<Node> nodes_;
  Node* root_;
  uint32_t live_ = 0;
  uint32_t colours_ = 0;
};

// The tree after AddPixels against the reference filing of the same pixels; with stopAt, the
// tree is stopped at that report and the reference files the pixels before it. Answers the depth
// the filing ended at.
uint32_t ExpectFiledAsPixelByPixel(Picture& picture, int32_t depthSetting, size_t stopAt = 0,
                                   uint32_t filedBeforeStop = 0) {
  Recorder recorder(stopAt);
  ColorTree tree(picture.image, &recorder, stopAt != 0 ? 2 : 0);
  tree.Begin(2, depthSetting);
  ReferenceFiling reference(picture.image, tree.depth());
  if (stopAt != 0) {
    EXPECT_EQ(tree.AddPixels(), ColorTree::Outcome::kStopped);
    reference.File(filedBeforeStop);
  } else {
    EXPECT_EQ(tree.AddPixels(), ColorTree::Outcome::kDone);
    reference.File(picture.image.width * picture.image.height);
  }
  EXPECT_EQ(tree.depth(), reference.depth());
  EXPECT_EQ(tree.nodeCount(), reference.live());
  EXPECT_EQ(tree.cellCount(), reference.colours());
  EXPECT_EQ(tree.Shrink(0xFFFFFFFF), ColorTree::Outcome::kDone);
  EXPECT_EQ(tree.nodeCount(), reference.live()) << "every node made";
  EXPECT_TRUE(LiveNodes(tree.root()) == reference.Live());
  return tree.depth();
}

Bytes RandomPixels(std::mt19937& random, size_t count, uint32_t pixelBytes, uint32_t mask) {
  Bytes pixels(count * pixelBytes);
  for (uint8_t& byte : pixels)
    byte = static_cast<uint8_t>(random() & mask);
  return pixels;
}

TEST(ColorTree, FilesAsPixelByPixel) {
  std::mt19937 random(31);
  // Rows of every width from 1 to 64 at each depth, 3-byte rows padded as an image pads them.
  for (uint32_t width = 1; width <= 64; ++width) {
    for (int32_t depthSetting : {0, 3, 5, 6, 8}) {
      SCOPED_TRACE("width " + std::to_string(width) + ", setting " + std::to_string(depthSetting));
      const uint32_t stride = (3 * width + 3) / 4 * 4;
      Picture picture(width, 7, RandomPixels(random, size_t{stride / 3 + 1} * 7, 3, 0xFF));
      picture.image.sourceStride = stride;
      ExpectFiledAsPixelByPixel(picture, depthSetting);
    }
  }
  // 4-byte pixels, a quarter of them transparent and passed over, in a tree that may be cut and
  // in trees that cannot be.
  Bytes pixels = RandomPixels(random, 300 * 200, 4, 0xFF);
  for (size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = pixels[i] & 3 ? 255 : 0;
  Picture transparent(300, 200, pixels, 4);
  transparent.image.skipTransparent = true;
  for (int32_t depthSetting : {0, 4, 8})
    ExpectFiledAsPixelByPixel(transparent, depthSetting);
  // One bright colour: far more pixels in one leaf than the small sums hold, kept deep and at
  // depth 5.
  Picture bright(512, 200, test::Repeat({255, 254, 253}, 512 * 200));
  ExpectFiledAsPixelByPixel(bright, 8);
  ExpectFiledAsPixelByPixel(bright, 5);
}

TEST(ColorTree, FilesAsPixelByPixelThroughCuts) {
  // Colours enough to pass the node limit at depth 8 and again at 7; a few colours that keep a
  // deep tree; a gradient with noise like a photograph's.
  std::mt19937 random(37);
  Picture many(640, 600, RandomPixels(random, 640 * 600, 4, 0xFF), 4);
  EXPECT_EQ(ExpectFiledAsPixelByPixel(many, 8), 6u);
  Picture few(500, 400, RandomPixels(random, 500 * 400, 3, 0xC1));
  EXPECT_EQ(ExpectFiledAsPixelByPixel(few, 8), 8u);
  Bytes photo;
  for (uint32_t y = 0; y < 400; ++y) {
    for (uint32_t x = 0; x < 600; ++x) {
      const uint32_t noise = random() % 24;
      photo.insert(photo.end(), {static_cast<uint8_t>(x * 255 / 600 + noise / 2),
                                 static_cast<uint8_t>(y * 255 / 400 + noise),
                                 static_cast<uint8_t>((x + y) / 4 + noise)});
    }
  }
  Picture gradient(600, 400, photo);
  ExpectFiledAsPixelByPixel(gradient, 8);
  // Every third pixel one bright colour, among random ones that cut the tree to depth 6: its
  // cube's recent sums fill and go to its totals again and again.
  Bytes mixed = RandomPixels(random, 800 * 600, 3, 0xFF);
  for (size_t i = 0; i < mixed.size(); i += 9) {
    mixed[i] = 255;
    mixed[i + 1] = 254;
    mixed[i + 2] = 253;
  }
  Picture bright(800, 600, mixed);
  EXPECT_EQ(ExpectFiledAsPixelByPixel(bright, 8), 6u);
}

TEST(ColorTree, StoppedFilingHoldsThePixelsBeforeTheStop) {
  // 400 x 400 pixels, pacing divisor 2: the second report comes before pixel 80000, or before
  // row 200 of 3-byte rows.
  std::mt19937 random(41);
  Picture fourBytes(400, 400, RandomPixels(random, 400 * 400, 4, 0xFF), 4);
  ExpectFiledAsPixelByPixel(fourBytes, 8, 2, 80000);
  Picture threeBytes(400, 400, RandomPixels(random, 400 * 400, 3, 0xFF));
  ExpectFiledAsPixelByPixel(threeBytes, 8, 2, 200 * 400);
}

}  // namespace
