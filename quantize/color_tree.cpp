// The colour tree's nodes and their growth: the census of the pixels, then the filing of the
// pixels into leaves, made from the census's tallies when they reach or by a second pass. The
// shrinking and the palette are parts of their own (color_tree_shrink.cpp,
// color_tree_palette.cpp).
#include "quantize/color_tree.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "callbacks/pacing.h"
#include "core/allocate.h"
#include "quantize/color_tree_census.h"
#include "quantize/color_tree_filing.h"

namespace {

uint32_t BinaryDigits(uint32_t value) {
  uint32_t digits = 0;
  for (; value != 0; value >>= 1)
    ++digits;
  return digits;
}

}  // namespace

ColorTree::ColorTree(const TreeImage& image, TreeProgress* progress, uint32_t pacing)
    : image_(image),
      progress_(pacing != 0 ? progress : nullptr),
      pacing_(pacing),
      area_(image.width * image.height) {}

bool ColorTree::Begin(uint32_t n, int32_t depthSetting) {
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
  root_ = TakeNode();
  if (root_ == nullptr) return false;
  *root_ = ColorNode{};
  root_->parent = root_;
  std::fill(std::begin(root_->centre), std::end(root_->centre), 128);
  root_->weight = 0xFFFFFFFF;
  colours_ = 0;
  return true;
}

ColorNode* ColorTree::TakeNode() {
  if (freeInBlock_ == 0) {
    void* memory = core::TryAllocate(sizeof(NodeBlock));
    if (memory == nullptr) return nullptr;
    NodeBlock* block = ::new (memory) NodeBlock;
    block->previous = blocks_;
    blocks_ = block;
    freeInBlock_ = kBlockNodes;
  }
  ColorNode* node = &blocks_->nodes[kBlockNodes - freeInBlock_];
  --freeInBlock_;
  ++nodeCount_;
  return node;
}

void ColorTree::Release() {
  while (blocks_ != nullptr) {
    NodeBlock* previous = blocks_->previous;
    core::Free(blocks_);
    blocks_ = previous;
  }
  freeInBlock_ = 0;
  nodeCount_ = 0;
  root_ = nullptr;
}

ColorTree::Outcome ColorTree::AddPixels() {
  TreeCensus census(depth_, nodeCount_, kMaxLiveNodes);
  if (!census.Prepare()) return Outcome::kNoMemory;
  PixelRun counted;
  const Outcome outcome = CountAll(census, &counted);
  // The tree takes the depth and the cell count the census ended with.
  depth_ = census.depth();
  colours_ += census.cells();
  const bool filed = census.Tallied()
                         ? census.MakeLeaves([this](uint32_t key) { return LeafAt(key); })
                         : FileAll(counted);
  SetWeights(*root_);
  return filed ? outcome : Outcome::kNoMemory;
}

ColorTree::Outcome ColorTree::CountAll(TreeCensus& census, PixelRun* counted) {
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
      census.Count(row, im.width, 3, false);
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
    census.Count(im.source + i * 4, count, 4, im.skipTransparent);
    counted->pixels = static_cast<uint32_t>(i) + count;
  }
  return Outcome::kDone;
}

// The second pass, for a census that ended deeper than its tallies.
bool ColorTree::FileAll(const PixelRun& counted) {
  // A slot for every pixel of a small image, or 2^18 of them.
  uint32_t slotCount = 1024;
  while (slotCount < (1u << 18) && slotCount < area_)
    slotCount *= 2;
  core::scoped_buffer<LeafTally> tallies;
  core::scoped_buffer<ColorNode*> leaves;
  if (!tallies.TryReset(slotCount) || !leaves.TryReset(slotCount)) return false;
  LeafFiling filing(tallies.get(), leaves.get(), slotCount, depth_,
                    [this](const uint8_t* pixel) { return LeafFor(pixel); });
  const TreeImage& im = image_;
  bool filed = true;
  if (im.pixelBytes == 3) {
    const uint8_t* row = im.source;
    for (uint32_t y = 0; y < counted.rows && filed; ++y, row += im.sourceStride)
      filed = filing.File(row, im.width, 3, false);
  } else {
    filed = filing.File(im.source, counted.pixels, 4, im.skipTransparent);
  }
  filing.Flush();
  return filed;
}

// Child k of a node of the level above, created when it is not there; null when a node cannot
// be allocated.
ColorNode* ColorTree::ChildOf(ColorNode& node, uint32_t k, uint32_t level) {
  ColorNode* child = node.child[k];
  if (child != nullptr) return child;
  child = TakeNode();
  if (child == nullptr) return nullptr;
  *child = ColorNode{};
  child->parent = &node;
  child->id = static_cast<uint8_t>(k);
  child->level = static_cast<uint8_t>(level);
  int half = level <= 7 ? 1 << (7 - level) : 0;
  for (uint32_t c = 0; c < 3; ++c) {
    int offset = (k >> c & 1) != 0 ? half : -half;
    child->centre[c] = static_cast<uint8_t>(node.centre[c] + offset);
  }
  node.child[k] = child;
  node.census = static_cast<uint8_t>(node.census | 1u << k);
  return child;
}

// The leaf of the pixel's cube at the current depth, with the nodes on the way created as
// needed; null when a node cannot be allocated.
ColorNode* ColorTree::LeafFor(const uint8_t* pixel) {
  ColorNode* node = root_;
  for (uint32_t level = 1; level <= depth_ && node != nullptr; ++level)
    node = ChildOf(*node, ChildPosition(pixel, node->centre), level);
  return node;
}

// The same for the leaf whose path has the child positions of key, three bits a level.
ColorNode* ColorTree::LeafAt(uint32_t key) {
  ColorNode* node = root_;
  for (uint32_t level = 1; level <= depth_ && node != nullptr; ++level)
    node = ChildOf(*node, key >> 3 * (depth_ - level) & 7, level);
  return node;
}

// Every live node below node gets its weight: 2^levelShift[level] for each pixel that passed
// through it, that is for each pixel filed in its subtree (in 32 bits, as adding them pixel by
// pixel would wrap). Answers the pixels filed in node's subtree.
uint64_t ColorTree::SetWeights(ColorNode& node) {
  uint64_t pixels = node.count;
  for (uint32_t k = 0; k < 8; ++k) {
    if (IsLive(node, k)) pixels += SetWeights(*node.child[k]);
  }
  if (&node != root_) node.weight = static_cast<uint32_t>(pixels << levelShift_[node.level]);
  return pixels;
}
