#include "quantize/color_tree.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "core/allocate.h"
#include "quantize/dither_true_color.h"

struct ColorTree::NodeBlock {
  NodeBlock* previous;
  ColorNode nodes[kBlockNodes];
};

// A live node in the order in which Shrink folds: by weight, the deeper first among equals, so
// that a node folds after everything below it.
struct ColorTree::FoldOrder {
  uint32_t weight;
  uint32_t level;
  ColorNode* node;

  bool operator<(const FoldOrder& other) const {
    return weight != other.weight ? weight < other.weight : level > other.level;
  }
};

struct ColorTree::ClosestSearch {
  const uint8_t* colour;
  uint32_t bestDistance;
  uint32_t closestIndex;
};

namespace {

constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kBlack[4] = {0, 0, 0, 255};

// The child of a node whose cube holds the colour: one bit per byte above the centre (a byte
// equal to the centre goes to the lower half), byte 2 in the highest bit.
inline uint32_t ChildPosition(const uint8_t* colour, const uint8_t* centre) {
  return (colour[2] > centre[2] ? 4u : 0u) | (colour[1] > centre[1] ? 2u : 0u) |
         (colour[0] > centre[0] ? 1u : 0u);
}

inline bool IsLive(const ColorNode& node, uint32_t k) {
  return (node.census >> k & 1) != 0;
}

uint32_t BinaryDigits(uint32_t value) {
  uint32_t digits = 0;
  for (; value != 0; value >>= 1)
    ++digits;
  return digits;
}

uint32_t Brightness(const uint8_t* entry) {
  return (29 * entry[0] + 150 * entry[1] + 77 * entry[2]) >> 8;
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
  const TreeImage& im = image_;
  if (im.pixelBytes == 3) {
    uint32_t every = 0;
    if (progress_ != nullptr) {
      every = area_ / pacing_ / im.width;
      if (every == 0) every = im.height / 2;
      if (every == 0) every = 1;  // a single row
    }
    const uint8_t* row = im.source;
    for (uint32_t y = 0; y < im.height; ++y, row += im.sourceStride) {
      if (progress_ != nullptr && y % every == 0 &&
          ReportStops(static_cast<uint32_t>(uint64_t{30} * y / im.height))) {
        return Outcome::kStopped;
      }
      for (uint32_t x = 0; x < im.width; ++x) {
        if (!File(row + 3 * x)) return Outcome::kNoMemory;
      }
    }
    return Outcome::kDone;
  }
  // 4-byte rows are never padded: the pixels form one run.
  uint32_t every = progress_ != nullptr ? std::max(area_ / pacing_, 1u) : 0;
  uint32_t nextReport = 0;
  const uint8_t* pixel = im.source;
  for (uint32_t i = 0; i < area_; ++i, pixel += 4) {
    if (progress_ != nullptr && i == nextReport) {
      if (ReportStops(static_cast<uint32_t>(uint64_t{30} * i / area_))) return Outcome::kStopped;
      nextReport += every;
    }
    if (im.skipTransparent && pixel[3] == 0) continue;
    if (!File(pixel)) return Outcome::kNoMemory;
  }
  return Outcome::kDone;
}

bool ColorTree::File(const uint8_t* pixel) {
  if (nodeCount_ > kMaxLiveNodes) CutLevel();
  ColorNode* node = root_;
  for (uint32_t level = 1; level <= depth_; ++level) {
    uint32_t k = ChildPosition(pixel, node->centre);
    ColorNode* child = node->child[k];
    if (child == nullptr) {
      child = TakeNode();
      if (child == nullptr) return false;
      *child = ColorNode{};
      child->parent = node;
      child->id = static_cast<uint8_t>(k);
      child->level = static_cast<uint8_t>(level);
      int half = level <= 7 ? 1 << (7 - level) : 0;
      for (uint32_t c = 0; c < 3; ++c) {
        int offset = (k >> c & 1) != 0 ? half : -half;
        child->centre[c] = static_cast<uint8_t>(node->centre[c] + offset);
      }
      node->child[k] = child;
      node->census = static_cast<uint8_t>(node->census | 1u << k);
      if (level == depth_) ++colours_;
    }
    child->weight += 1u << levelShift_[level];
    node = child;
  }
  ++node->count;
  for (uint32_t c = 0; c < 3; ++c)
    node->sum[c] += pixel[c];
  return true;
}

// The live nodes but the root, in the order of the node blocks: a sequential walk, where the
// tree's own order would jump through memory. A folded node's census is empty, so a node lives
// exactly when its parent's census has its bit.
template <typename Visit>
void ColorTree::ForEachLiveNode(Visit&& visit) {
  uint32_t taken = kBlockNodes - freeInBlock_;  // the newest block is filled this far
  for (NodeBlock* block = blocks_; block != nullptr; block = block->previous) {
    for (uint32_t i = 0; i < taken; ++i) {
      ColorNode& node = block->nodes[i];
      if (&node != root_ && IsLive(*node.parent, node.id)) visit(node);
    }
    taken = kBlockNodes;
  }
}

// The deepest nodes have no live children and fold into parents that stay, so the order in
// which they fold does not matter.
void ColorTree::CutLevel() {
  ForEachLiveNode([this](ColorNode& node) {
    if (node.level == depth_) MergeIntoParent(node);
  });
  --depth_;
}

void ColorTree::MergeIntoParent(ColorNode& node) {
  ColorNode& parent = *node.parent;
  parent.census = static_cast<uint8_t>(parent.census & ~(1u << node.id));
  parent.count += node.count;
  for (uint32_t c = 0; c < 3; ++c)
    parent.sum[c] += node.sum[c];
  --nodeCount_;
}

// Each pass folds every live node whose weight is at most the threshold and counts the cells
// with pixels it visits, folded ones included; the next threshold is the least weight it saw.
// Weights never change while nodes fold, so rather than walking the whole tree for every pass,
// the live nodes are taken once in order of weight and each pass folds the next ones of that
// order: the same folds, counts and thresholds, pass for pass.
ColorTree::Outcome ColorTree::Shrink(uint32_t n) {
  nextThreshold_ = 1;
  int64_t excess = int64_t{colours_} - n;
  if (excess <= 0 && progress_ != nullptr) progress_->Report(100);  // the answer is not used
  if (colours_ <= n) return Outcome::kDone;
  const uint32_t live = nodeCount_ - 1;  // all but the root, which never folds
  core::scoped_buffer<FoldOrder> order;
  if (!order.TryReset(live)) return Outcome::kNoMemory;
  FoldOrder* end = order.get();
  withPixels_ = root_->count != 0 ? 1 : 0;
  ForEachLiveNode([&end, this](ColorNode& node) {
    *end++ = FoldOrder{node.weight, node.level, &node};
    if (node.count != 0) ++withPixels_;
  });
  std::sort(order.get(), end);

  uint64_t every = static_cast<uint64_t>(excess) / 100;
  const FoldOrder* next = order.get();
  for (uint64_t pass = 0; colours_ > n; ++pass) {
    if (progress_ != nullptr && every != 0 && pass % every == 0 &&
        ReportStops(static_cast<uint32_t>(30 + 70 * pass / static_cast<uint64_t>(excess)))) {
      return Outcome::kStopped;
    }
    threshold_ = nextThreshold_;
    nextThreshold_ = root_->weight - 1;
    if (next != end && next->weight < nextThreshold_) nextThreshold_ = next->weight;
    uint32_t folded = 0;
    for (; next != end && next->weight <= threshold_; ++next) {
      ColorNode& node = *next->node;
      if (node.count != 0) {
        ++folded;
        --withPixels_;
        if (node.parent->count == 0) ++withPixels_;
      }
      MergeIntoParent(node);
    }
    colours_ = folded + withPixels_;
  }
  return Outcome::kDone;
}

void ColorTree::MapImage(uint32_t n, bool dither, bool grey) {
  uint8_t(*palette)[4] = image_.palette;
  colourCount_ = 0;
  NumberEntries(*root_);
  bool blackAndWhite = n == 2 && grey;
  bool invert = false;
  if (blackAndWhite) {
    // The darker cluster becomes black; a single one is classed by its own brightness, and
    // an empty tree leaves every pixel white.
    if (colourCount_ >= 2) invert = Brightness(palette[0]) < Brightness(palette[1]);
    if (colourCount_ == 1) invert = Brightness(palette[0]) < 128;
    std::memcpy(palette[invert ? 0 : 1], kBlack, 4);
    std::memcpy(palette[invert ? 1 : 0], kWhite, 4);
  }
  if (!dither || !DitherTrueColor(*this)) MapByDescent();
  if (!blackAndWhite) return;
  std::memcpy(palette[0], kWhite, 4);
  std::memcpy(palette[1], kBlack, 4);
  if (!invert) return;
  uint8_t* row = image_.target;
  for (uint32_t y = 0; y < image_.height; ++y, row += image_.targetStride) {
    for (uint32_t x = 0; x < image_.width; ++x)
      row[x] = row[x] == 0 ? 1 : 0;
  }
}

// Post-order: every node with pixels gets the next entry, the rounded mean of its pixels.
void ColorTree::NumberEntries(ColorNode& node) {
  for (uint32_t k = 0; k < 8; ++k) {
    if (IsLive(node, k)) NumberEntries(*node.child[k]);
  }
  if (node.count == 0) return;
  uint8_t* entry = image_.palette[colourCount_];
  for (uint32_t c = 0; c < 3; ++c)
    entry[c] = static_cast<uint8_t>((node.sum[c] + node.count / 2) / node.count);
  entry[3] = 255;
  node.weight = colourCount_++;
}

void ColorTree::MapByDescent() {
  const uint8_t* sourceRow = image_.source;
  uint8_t* targetRow = image_.target;
  for (uint32_t y = 0; y < image_.height; ++y) {
    const uint8_t* pixel = sourceRow;
    for (uint32_t x = 0; x < image_.width; ++x, pixel += image_.pixelBytes) {
      const ColorNode& node = Descend(pixel);
      // A colour the tree never saw (a skipped transparent pixel) may stop at a node without
      // pixels, which has no entry: it takes the nearest one.
      uint32_t index = node.count != 0 ? node.weight : FindClosest(*root_, pixel, 0);
      targetRow[x] = static_cast<uint8_t>(index);
    }
    sourceRow += image_.sourceStride;
    targetRow += image_.targetStride;
  }
}

const ColorNode& ColorTree::Descend(const uint8_t* colour) const {
  const ColorNode* node = root_;
  for (;;) {
    uint32_t k = ChildPosition(colour, node->centre);
    if (!IsLive(*node, k)) return *node;
    node = node->child[k];
  }
}

uint32_t ColorTree::FindClosest(const ColorNode& node, const uint8_t* colour,
                                uint32_t fallback) const {
  ClosestSearch search{colour, 0xFFFFFFFF, fallback};
  Search(node, search);
  return search.closestIndex;
}

void ColorTree::Search(const ColorNode& node, ClosestSearch& search) const {
  for (uint32_t k = 0; k < 8; ++k) {
    if (IsLive(node, k)) Search(*node.child[k], search);
  }
  if (node.count == 0) return;
  const uint8_t* entry = image_.palette[node.weight];
  uint32_t distance = 0;
  for (uint32_t c = 0; c < 3; ++c) {
    int difference = entry[c] - search.colour[c];
    distance += static_cast<uint32_t>(difference * difference);
  }
  if (distance < search.bestDistance) {
    search.bestDistance = distance;
    search.closestIndex = node.weight;
  }
}
