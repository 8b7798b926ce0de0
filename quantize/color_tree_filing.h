// The filing of pixels into the leaves of one depth without the census's tallies: for pictures
// with fewer pixels than the tallies have cubes, and for few colours kept to depth 7 or 8.
#ifndef VORM_QUANTIZE_COLOR_TREE_FILING_H
#define VORM_QUANTIZE_COLOR_TREE_FILING_H

#include <algorithm>
#include <cstdint>

#include "core/allocate.h"
#include "quantize/color_cubes.h"
#include "quantize/color_paths.h"
#include "quantize/radix_sort.h"

// Two ways, by how many pixels each leaf gets. With many, each leaf is found by its key in a
// table of at least twice as many slots as there can be leaves, and added to the cubes' leaves
// when its colour first comes, so that they are sorted by key at the end. With a few, as in a
// small picture of many colours, nearly every pixel would look up a slot and a leaf that no
// pixel before it brought close to the processor: instead every pixel's key and colour are kept
// in one word, the words sorted by key, and the leaves made from them in that order. The words
// cost 16 bytes a pixel with their spare block, four times the picture's own pixels.
class LeafFiling {
 public:
  LeafFiling(TreeCubes& cubes, uint32_t depth)
      : cubes_(cubes), depth_(depth), shift_(3 * (8 - depth)) {}
  LeafFiling(const LeafFiling&) = delete;
  LeafFiling& operator=(const LeafFiling&) = delete;

  // For most leaves, which the cubes have room for, from at most pixels pixels. False without
  // memory.
  bool Prepare(size_t most, size_t pixels) {
    sorted_ = pixels / kFewPixels <= most;
    if (sorted_) return words_.TryReset(pixels) && spare_.TryReset(pixels);
    uint32_t bits = 4;
    while ((size_t{1} << bits) < 2 * most)
      ++bits;
    if (!slots_.TryReset(size_t{1} << bits)) return false;
    std::fill_n(slots_.get(), size_t{1} << bits, Slot{kNoKey, 0});
    hashShift_ = 32 - bits;
    return true;
  }

  // Files count pixels of step bytes from pixel on, passing over those whose fourth byte is 0
  // when skipTransparent is set; in all no more than prepared.
  void File(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    if (sorted_) {
      Keep(pixel, count, step, skipTransparent);
    } else {
      Look(pixel, count, step, skipTransparent);
    }
  }

  // The leaves in the order of their keys, once every pixel is filed. False without memory.
  bool Finish() {
    if (!sorted_) return cubes_.SortLeaves();
    const uint64_t* words = RadixSort(words_.get(), spare_.get(), kept_, 3 * depth_,
                                      [](uint64_t word) { return KeyOf(word); });
    LeafCube* leaf = nullptr;
    for (size_t i = 0; i < kept_; ++i) {
      const uint64_t word = words[i];
      if (leaf == nullptr || leaf->key != KeyOf(word)) leaf = &cubes_.AddLeaf(KeyOf(word));
      ++leaf->pixels;
      const auto bytes = static_cast<uint32_t>(word);
      for (uint32_t c = 0; c < 3; ++c)
        leaf->sum[c] += bytes >> 8 * c & 0xFF;
    }
    return true;
  }

 private:
  static constexpr uint32_t kNoKey = 0xFFFFFFFF;
  // Pixels a leaf gets on average, at most, where the sorting way is taken.
  static constexpr size_t kFewPixels = 8;

  struct Slot {
    uint32_t key;   // kNoKey for an empty slot
    uint32_t leaf;  // its leaf among the cubes' leaves
  };

  // A pixel's word: its key in the high half, its three bytes in the low one, so that 32-bit
  // processors find each in a register of its own.
  static uint32_t KeyOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }

  void Keep(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    uint64_t* const words = words_.get();
    for (uint32_t i = 0; i < count; ++i, pixel += step) {
      if (skipTransparent && pixel[3] == 0) continue;
      const uint32_t bytes = pixel[0] | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16;
      words[kept_++] = uint64_t{PathOf(pixel) >> shift_} << 32 | bytes;
    }
  }

  void Look(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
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

  TreeCubes& cubes_;
  const uint32_t depth_;
  const uint32_t shift_;  // from a level-8 path to one of the filing depth
  bool sorted_ = false;
  // The table's way.
  uint32_t hashShift_ = 0;
  core::scoped_buffer<Slot> slots_;
  // The sorting way: the words of the pixels kept so far.
  size_t kept_ = 0;
  core::scoped_buffer<uint64_t> words_;
  core::scoped_buffer<uint64_t> spare_;
};

#endif
