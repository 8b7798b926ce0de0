// The filing of pixels into the leaves of one depth without the census's tallies: for pictures
// with fewer pixels than the tallies have cubes, and for few colours kept to depth 7 or 8.
#ifndef VORM_QUANTIZE_COLOR_TREE_FILING_H
#define VORM_QUANTIZE_COLOR_TREE_FILING_H

#include <algorithm>
#include <cstdint>

#include "core/allocate.h"
#include "quantize/color_cubes.h"
#include "quantize/color_paths.h"

// Each leaf is found by its key in a table of at least twice as many slots as there can be
// leaves, and added to the cubes' leaves when its colour first comes: the leaves are then in
// that order, not yet in the order of their keys.
class LeafFiling {
 public:
  LeafFiling(TreeCubes& cubes, uint32_t depth) : cubes_(cubes), shift_(3 * (8 - depth)) {}
  LeafFiling(const LeafFiling&) = delete;
  LeafFiling& operator=(const LeafFiling&) = delete;

  // Slots for most leaves, which the cubes have room for. False without memory.
  bool Prepare(size_t most) {
    uint32_t bits = 4;
    while ((size_t{1} << bits) < 2 * most)
      ++bits;
    if (!slots_.TryReset(size_t{1} << bits)) return false;
    std::fill_n(slots_.get(), size_t{1} << bits, Slot{kNoKey, 0});
    hashShift_ = 32 - bits;
    return true;
  }

  // Files count pixels of step bytes from pixel on, passing over those whose fourth byte is 0
  // when skipTransparent is set.
  void File(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    Slot* const slots = slots_.get();
    const uint32_t mask = (1u << (32 - hashShift_)) - 1;
    for (uint32_t i = 0; i < count; ++i, pixel += step) {
      if (skipTransparent && pixel[3] == 0) continue;
      const uint32_t key = PathOf(pixel) >> shift_;
      uint32_t slot = key * 0x9E3779B1u >> hashShift_;
      while (slots[slot].key != key && slots[slot].key != kNoKey)
        slot = (slot + 1) & mask;
      if (slots[slot].key == kNoKey) {
        slots[slot].key = key;
        slots[slot].leaf = static_cast<uint32_t>(cubes_.leafCount());
        cubes_.AddLeaf(key);
      }
      LeafCube& leaf = cubes_.leafAt(slots[slot].leaf);
      ++leaf.pixels;
      for (uint32_t c = 0; c < 3; ++c)
        leaf.sum[c] += pixel[c];
    }
  }

 private:
  static constexpr uint32_t kNoKey = 0xFFFFFFFF;

  struct Slot {
    uint32_t key;   // kNoKey for an empty slot
    uint32_t leaf;  // its leaf among the cubes' leaves
  };

  TreeCubes& cubes_;
  const uint32_t shift_;  // from a level-8 path to one of the filing depth
  uint32_t hashShift_ = 0;
  core::scoped_buffer<Slot> slots_;
};

#endif
