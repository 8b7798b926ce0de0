// The second pass of the colour tree's filing, for pictures of few colours kept deep.
#ifndef VORM_QUANTIZE_COLOR_TREE_FILING_H
#define VORM_QUANTIZE_COLOR_TREE_FILING_H

#include <cstdint>

#include "quantize/color_node.h"
#include "quantize/color_paths.h"

// The pixels filed into one leaf of the current depth and not yet added to it; the leaf is
// known by the child positions of its path, its key. Small, so that the slots of the colours
// of a few rows stay in the processor's nearer caches.
struct LeafTally {
  uint32_t key;    // kNoKey for an empty slot
  uint16_t count;  // at most kMaxTally
  uint16_t sum[3];
};

// The filing proper, at a fixed depth, for a census that ended deeper than its tallies (few
// colours, kept to depth 7 or 8). Pixels are gathered per leaf in slots addressed by the
// child positions of their path: slots are in the order of colours, where nodes are in the order
// of their creation, and neighbouring pixels mostly fall into neighbouring slots. A slot meets
// the tree when a colour first comes into it, and when its pixels go to the leaf: on leaving,
// and before its sums could wrap. leafFor(pixel) gives the leaf of a pixel's cube at the filing
// depth, or null when a node cannot be allocated.
template <typename LeafFor>
class LeafFiling {
 public:
  // slotCount (a power of 2) slots of tallies and their leaves, for a tree of the given depth.
  LeafFiling(LeafTally* tallies, ColorNode** leaves, uint32_t slotCount, uint32_t depth,
             LeafFor leafFor)
      : leafFor_(leafFor),
        tallies_(tallies),
        leaves_(leaves),
        mask_(slotCount - 1),
        shift_(3 * (8 - depth)) {
    for (uint32_t slot = 0; slot <= mask_; ++slot)
      tallies_[slot] = LeafTally{kNoKey, 0, {0, 0, 0}};
  }
  LeafFiling(const LeafFiling&) = delete;
  LeafFiling& operator=(const LeafFiling&) = delete;

  // Files count pixels as TreeCensus::Count counts them. False when a node cannot be allocated.
  bool File(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    const LeafTally* const tallies = tallies_;
    for (uint32_t i = 0; i < count; ++i, pixel += step) {
      if (skipTransparent && pixel[3] == 0) continue;
      const uint32_t key = PathOf(pixel) >> shift_;
      // Keys of up to 18 bits (depth 6 and less) have slots of their own in a full table.
      const uint32_t slot = (key ^ key >> 18) & mask_;
      if (tallies[slot].key != key || tallies[slot].count == kMaxTally) {
        if (!Refile(slot, key, pixel)) return false;
      } else {
        Add(tallies_[slot], pixel);
      }
    }
    return true;
  }

  // Gives every slot's pixels to its leaf.
  void Flush() {
    for (uint32_t slot = 0; slot <= mask_; ++slot)
      Unload(slot);
  }

 private:
  // Sums of this many bytes fit 16 bits.
  static constexpr uint16_t kMaxTally = 256;
  static constexpr uint32_t kNoKey = 0xFFFFFFFF;

  static void Add(LeafTally& tally, const uint8_t* pixel) {
    ++tally.count;
    tally.sum[0] = static_cast<uint16_t>(tally.sum[0] + pixel[0]);
    tally.sum[1] = static_cast<uint16_t>(tally.sum[1] + pixel[1]);
    tally.sum[2] = static_cast<uint16_t>(tally.sum[2] + pixel[2]);
  }

  void Unload(uint32_t slot) {
    LeafTally& tally = tallies_[slot];
    if (tally.count == 0) return;
    ColorNode& leaf = *leaves_[slot];
    leaf.count += tally.count;
    for (uint32_t c = 0; c < 3; ++c)
      leaf.sum[c] += tally.sum[c];
    tally.count = tally.sum[0] = tally.sum[1] = tally.sum[2] = 0;
  }

  // The slot's pixels go to its leaf, and the pixel is filed in it anew: with its key's leaf,
  // found or created when the slot held another key.
  __attribute__((noinline)) bool Refile(uint32_t slot, uint32_t key, const uint8_t* pixel) {
    Unload(slot);
    LeafTally& tally = tallies_[slot];
    if (tally.key != key) {
      ColorNode* leaf = leafFor_(pixel);
      if (leaf == nullptr) return false;
      tally.key = key;
      leaves_[slot] = leaf;
    }
    Add(tally, pixel);
    return true;
  }

  LeafFor leafFor_;
  LeafTally* tallies_;
  ColorNode** leaves_;  // the leaf of each slot's key
  uint32_t mask_;
  uint32_t shift_;  // from a level-8 path to one of the filing depth
};

#endif
