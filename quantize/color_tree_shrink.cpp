// The shrinking of the colour tree: the lightest nodes folded into their parents until few
// enough carry pixels.
#include <algorithm>

#include "core/allocate.h"
#include "quantize/color_tree.h"

namespace {

// A live node in the order in which Shrink folds: by weight, the deeper first among equals, so
// that a node folds after everything below it.
struct FoldOrder {
  uint32_t weight;
  uint32_t level;
  ColorNode* node;

  bool operator<(const FoldOrder& other) const {
    return weight != other.weight ? weight < other.weight : level > other.level;
  }
};

}  // namespace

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
