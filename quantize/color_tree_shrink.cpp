// The shrinking of the colour tree: the lightest nodes folded into their parents until few
// enough carry pixels, worked out from the cubes, and the nodes that are left.
#include <algorithm>

#include "core/allocate.h"
#include "quantize/color_tree.h"

namespace {

// Nodes of one weight, and how many of them are the first of their parent's children to fold.
struct FoldGroup {
  uint32_t weight;
  uint32_t nodes;
  uint32_t firsts;

  bool operator<(const FoldGroup& other) const { return weight < other.weight; }
};

// Cubes of fewer pixels than this are counted in a table by level and pixels, the heavier ones
// listed one by one: most cubes hold few pixels.
constexpr uint32_t kCountedPixels = 1024;

}  // namespace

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
// Weights never change while nodes fold, and a node's weight is at least that of each of its
// children, a deeper node folding first among equals: so the nodes fold in order of weight, a
// node after all its children, and holds pixels when it folds. A node with pixels stays one
// unless it folds, and a node without gains them when its first child folds. The passes are
// therefore counted from the nodes of each weight and the first children among them, without
// the nodes; the nodes left, heavier than the last threshold, are made at the end.
ColorTree::Outcome ColorTree::Shrink(uint32_t n) {
  nextThreshold_ = 1;
  int64_t excess = int64_t{colours_} - n;
  if (excess <= 0 && progress_ != nullptr) progress_->Report(100);  // the answer is not used
  if (colours_ <= n) return MakeNodes(0) ? Outcome::kDone : Outcome::kNoMemory;

  // The groups: from the table of light cubes by level and pixels, and the heavy ones.
  const uint32_t depth = cubes_.depth();
  core::scoped_buffer<FoldGroup> table;
  if (!table.TryReset(size_t{depth + 1} * kCountedPixels)) return Outcome::kNoMemory;
  std::fill_n(table.get(), size_t{depth + 1} * kCountedPixels, FoldGroup{0, 0, 0});
  size_t heavy = 0;
  for (uint32_t level = 1; level <= depth; ++level) {
    const Cube* cubes = cubes_.level(level);
    for (size_t i = 0; i < cubes_.count(level); ++i)
      heavy += cubes[i].pixels >= kCountedPixels ? 1u : 0u;
  }
  core::scoped_buffer<FoldGroup> groups;
  if (!groups.TryReset(heavy + size_t{depth} * kCountedPixels)) return Outcome::kNoMemory;
  FoldGroup* end = groups.get();
  for (uint32_t level = 1; level <= depth; ++level) {
    const Cube* cubes = cubes_.level(level);
    const size_t count = cubes_.count(level);
    // Children of one parent follow each other; the lightest, the first of equals, folds first.
    for (size_t first = 0; first < count;) {
      size_t last = first + 1;
      size_t lightest = first;
      while (last < count && cubes[last].key >> 3 == cubes[first].key >> 3) {
        if (cubes[last].pixels < cubes[lightest].pixels) lightest = last;
        ++last;
      }
      for (size_t i = first; i < last; ++i) {
        const uint32_t pixels = cubes[i].pixels;
        const uint32_t isFirst = i == lightest ? 1 : 0;
        if (pixels < kCountedPixels) {
          FoldGroup& group = table[size_t{level} * kCountedPixels + pixels];
          ++group.nodes;
          group.firsts += isFirst;
        } else {
          *end++ = FoldGroup{WeightOf(level, pixels), 1, isFirst};
        }
      }
      first = last;
    }
  }
  for (uint32_t level = 1; level <= depth; ++level) {
    for (uint32_t pixels = 1; pixels < kCountedPixels; ++pixels) {
      const FoldGroup& group = table[size_t{level} * kCountedPixels + pixels];
      if (group.nodes != 0) *end++ = FoldGroup{WeightOf(level, pixels), group.nodes, group.firsts};
    }
  }
  table.Reset();
  std::sort(groups.get(), end);

  // Only the leaves hold pixels before the first fold.
  withPixels_ = static_cast<uint32_t>(cubes_.count(depth));
  uint64_t every = static_cast<uint64_t>(excess) / 100;
  const FoldGroup* next = groups.get();
  for (uint64_t pass = 0; colours_ > n; ++pass) {
    if (progress_ != nullptr && every != 0 && pass % every == 0 &&
        ReportStops(static_cast<uint32_t>(30 + 70 * pass / static_cast<uint64_t>(excess)))) {
      return Outcome::kStopped;
    }
    threshold_ = nextThreshold_;
    nextThreshold_ = 0xFFFFFFFE;  // the root's weight less 1
    if (next != end && next->weight < nextThreshold_) nextThreshold_ = next->weight;
    uint32_t folded = 0;
    for (; next != end && next->weight <= threshold_; ++next) {
      folded += next->nodes;
      withPixels_ = withPixels_ - next->nodes + next->firsts;
    }
    colours_ = folded + withPixels_;
  }
  return MakeNodes(threshold_) ? Outcome::kDone : Outcome::kNoMemory;
}
