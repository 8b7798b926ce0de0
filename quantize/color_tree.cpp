// The colour tree's filing: the census of the pixels, then the leaves, made from the census's
// tallies when they reach or by a second pass, and the cubes of every level above them; and the
// nodes made from the cubes. The shrinking and the palette are parts of their own
// (color_tree_shrink.cpp, color_tree_palette.cpp).
#include "quantize/color_tree.h"

#include <algorithm>
#include <iterator>

#include "callbacks/pacing.h"
#include "quantize/color_tree_census.h"
#include "quantize/color_tree_filing.h"

namespace {

uint32_t BinaryDigits(uint32_t value) {
  uint32_t digits = 0;
  for (; value != 0; value >>= 1)
    ++digits;
  return digits;
}

// A first pass that files the pixels straight into leaves, for a tree that no cut can reach.
class DirectFiling {
 public:
  DirectFiling(TreeCubes& cubes, uint32_t depth) : filing_(cubes, depth) {}
  bool Prepare(size_t most, size_t pixels) { return filing_.Prepare(most, pixels); }
  void Count(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    filing_.File(pixel, count, step, skipTransparent);
  }
  bool Finish() { return filing_.Finish(); }

 private:
  LeafFiling filing_;
};

}  // namespace

ColorTree::ColorTree(const TreeImage& image, TreeProgress* progress, uint32_t pacing)
    : image_(image),
      progress_(pacing != 0 ? progress : nullptr),
      pacing_(pacing),
      area_(image.width * image.height) {}

void ColorTree::Begin(uint32_t n, int32_t depthSetting) {
  Release();
  uint32_t setting = static_cast<uint32_t>(depthSetting);
  if (setting >= 2) {
    depth_ = std::min(setting, 8u);
  } else {
    static constexpr uint32_t kColoursByDepth[] = {4, 16, 64, 256, 1024, 0xFFFFFFFF};
    uint32_t i = 0;
    while (kColoursByDepth[i] < n)
      ++i;
    depth_ = i + 2;
  }
  // A level-1 node's weight stays within 32 bits however many pixels pass; each level below
  // gains half as much.
  uint32_t shift = 32 - BinaryDigits(area_);
  for (uint32_t level = 0; level <= 8; ++level)
    levelShift_[level] = shift > level ? shift - level : 0;
  colours_ = 0;
  nodeCount_ = 1;
}

void ColorTree::Release() {
  cubes_.Release();
  nodes_.Reset();
  nodeCount_ = 0;
  root_ = nullptr;
}

// A tree that no cut can reach is filed in one pass, into the census's tallies where they cost
// no more than the pixels, else straight into its leaves. Otherwise the census decides the
// depth, and the leaves come from its tallies or from a second pass.
ColorTree::Outcome ColorTree::AddPixels() {
  PixelRun counted;
  Outcome outcome;
  const size_t most = std::min<size_t>(area_, size_t{1} << 3 * depth_);
  if (TreeCensus::NoCutCanCome(depth_, nodeCount_, kMaxLiveNodes, area_) &&
      !TreeCensus::TalliesFit(depth_, 4, area_)) {
    DirectFiling filing(cubes_, depth_);
    if (!cubes_.Prepare(depth_, most) || !filing.Prepare(most, area_)) return Outcome::kNoMemory;
    outcome = CountAll(filing, &counted);
    if (!filing.Finish()) return Outcome::kNoMemory;
    colours_ += static_cast<uint32_t>(cubes_.leafCount());
  } else {
    TreeCensus census(depth_, nodeCount_, kMaxLiveNodes, area_);
    if (!census.Prepare()) return Outcome::kNoMemory;
    outcome = CountAll(census, &counted);
    // The tree takes the depth and the cell count the census ended with.
    depth_ = census.depth();
    colours_ += census.cells();
    if (census.Tallied()) {
      if (!cubes_.Prepare(depth_, std::min<size_t>(area_, size_t{1} << 3 * depth_))) {
        return Outcome::kNoMemory;
      }
      census.MakeLeaves(cubes_);
    } else if (!FileAll(counted, census.deepestCubes())) {
      return Outcome::kNoMemory;
    }
  }
  if (!cubes_.BuildLevels()) return Outcome::kNoMemory;
  nodeCount_ = static_cast<uint32_t>(cubes_.total()) + 1;
  return outcome;
}

template <typename Sink>
ColorTree::Outcome ColorTree::CountAll(Sink& sink, PixelRun* counted) {
  const TreeImage& im = image_;
  *counted = PixelRun{0, 0};
  if (im.pixelBytes == 3) {
    uint32_t every = 0;
    if (progress_ != nullptr) {
      every = PacingRows(pacing_, im.width, im.height);
      if (every == 0) every = im.height / 2;
      if (every == 0) every = 1;  // a single row
    }
    const uint8_t* row = im.source;
    for (uint32_t y = 0; y < im.height; ++y, row += im.sourceStride) {
      if (progress_ != nullptr && y % every == 0 &&
          ReportStops(static_cast<uint32_t>(uint64_t{30} * y / im.height))) {
        return Outcome::kStopped;
      }
      sink.Count(row, im.width, 3, false);
      counted->rows = y + 1;
    }
    return Outcome::kDone;
  }
  // 4-byte rows are never padded: the pixels form one run, counted from report to report.
  const uint64_t every =
      progress_ != nullptr ? std::max(PacingPixels(pacing_, im.width, im.height), 1u) : area_;
  for (uint64_t i = 0; i < area_; i += every) {
    if (progress_ != nullptr && ReportStops(static_cast<uint32_t>(uint64_t{30} * i / area_))) {
      return Outcome::kStopped;
    }
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(every, area_ - i));
    sink.Count(im.source + i * 4, count, 4, im.skipTransparent);
    counted->pixels = static_cast<uint32_t>(i) + count;
  }
  return Outcome::kDone;
}

// The second pass, for a census that ended deeper than its tallies or had none, into the most
// cubes it entered at its depth.
bool ColorTree::FileAll(const PixelRun& counted, size_t most) {
  const TreeImage& im = image_;
  const size_t pixels = im.pixelBytes == 3 ? size_t{counted.rows} * im.width : counted.pixels;
  LeafFiling filing(cubes_, depth_);
  if (!cubes_.Prepare(depth_, most) || !filing.Prepare(most, pixels)) return false;
  if (im.pixelBytes == 3) {
    const uint8_t* row = im.source;
    for (uint32_t y = 0; y < counted.rows; ++y, row += im.sourceStride)
      filing.File(row, im.width, 3, false);
  } else {
    filing.File(im.source, counted.pixels, 4, im.skipTransparent);
  }
  return filing.Finish();
}

// Child k of a node of the level above, made in child's place.
ColorNode& ColorTree::ChildOf(ColorNode& node, uint32_t k, ColorNode& child) {
  const uint32_t level = node.level + 1u;
  child = ColorNode{};
  child.parent = &node;
  child.id = static_cast<uint8_t>(k);
  child.level = static_cast<uint8_t>(level);
  int half = level <= 7 ? 1 << (7 - level) : 0;
  for (uint32_t c = 0; c < 3; ++c) {
    int offset = (k >> c & 1) != 0 ? half : -half;
    child.centre[c] = static_cast<uint8_t>(node.centre[c] + offset);
  }
  node.child[k] = &child;
  node.census = static_cast<uint8_t>(node.census | 1u << k);
  return child;
}

// The nodes of the cubes heavier than threshold, the root and every cube above a heavier one
// among them; each takes the pixels of the leaves whose deepest such cube it is. The leaves go
// in the order of their keys, so that each level's cube moves on to the next cube of its level
// exactly when the leaf's key changes at that level or above; levels below the deepest node
// are not followed.
bool ColorTree::MakeNodes(uint32_t threshold) {
  const uint32_t depth = cubes_.depth();
  size_t made = 1;
  uint32_t deepestNode = 0;
  for (uint32_t level = 1; level <= depth; ++level) {
    const Cube* cubes = cubes_.level(level);
    const size_t before = made;
    for (size_t i = 0; i < cubes_.count(level); ++i)
      made += WeightOf(level, cubes[i].pixels) > threshold ? 1u : 0u;
    if (made != before) deepestNode = level;
  }
  if (!nodes_.TryReset(made)) return false;
  ColorNode* next = nodes_.get();
  root_ = next++;
  *root_ = ColorNode{};
  root_->parent = root_;
  std::fill(std::begin(root_->centre), std::end(root_->centre), 128);
  root_->weight = 0xFFFFFFFF;
  ColorNode* path[9] = {root_};  // the current leaf's nodes, null below the deepest
  size_t at[9] = {};             // the index of the current leaf's cube of each level
  const LeafCube* leaves = cubes_.leaves();
  for (size_t i = 0; i < cubes_.leafCount(); ++i) {
    const LeafCube& leaf = leaves[i];
    // The shallowest level whose cube is another than the last leaf's.
    uint32_t changed = 1;
    if (i != 0) {
      const uint32_t highest =
          31 - static_cast<uint32_t>(__builtin_clz(leaf.key ^ leaves[i - 1].key));
      changed = depth - highest / 3;
    }
    for (uint32_t level = changed; level <= deepestNode; ++level) {
      if (i != 0) ++at[level];
      const uint32_t weight = WeightOf(level, cubes_.level(level)[at[level]].pixels);
      ColorNode* parent = path[level - 1];
      path[level] = nullptr;
      if (parent != nullptr && weight > threshold) {
        path[level] = &ChildOf(*parent, leaf.key >> 3 * (depth - level) & 7, *next++);
        path[level]->weight = weight;
      }
    }
    uint32_t deepest = deepestNode;
    while (path[deepest] == nullptr)
      --deepest;
    ColorNode& owner = *path[deepest];
    owner.count += leaf.pixels;
    for (uint32_t c = 0; c < 3; ++c)
      owner.sum[c] += leaf.sum[c];
  }
  nodeCount_ = static_cast<uint32_t>(made);
  cubes_.Release();
  return true;
}
