/*
 * Turns the filed leaves of a colour tree into the cubes of each level above them. Prepare makes
 * room, the leaves are added and put in key order, and BuildLevels then sums pixels upwards, one
 * level from the next deeper. The levels share one buffer, deepest first.
 */
#include "quantize/color_cubes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "quantize/radix_sort.h"

bool TreeCubes::Prepare(uint32_t depth, size_t most) {
  Release();
  depth_ = depth;
  return leaves_.TryReset(most);
}

void TreeCubes::Release() {
  leaves_.Reset();
  cubes_.Reset();
  leafCount_ = 0;
  std::fill(std::begin(count_), std::end(count_), size_t{0});
}

bool TreeCubes::SortLeaves() {
  core::scoped_buffer<LeafCube> other;
  if (!other.TryReset(leafCount_)) return false;
  const LeafCube* sorted = RadixSort(leaves_.get(), other.get(), leafCount_, 3 * depth_,
                                     [](const LeafCube& leaf) { return leaf.key; });
  // The sorted run may end in the scratch buffer, which is freed on return.
  if (sorted != leaves_.get()) std::memcpy(leaves_.get(), sorted, leafCount_ * sizeof(LeafCube));
  return true;
}

// Level depth holds the leaves' keys and pixels; each level above, one cube for each run of
// cubes below whose keys agree but for their last three bits.
bool TreeCubes::BuildLevels() {
  size_t room = 0;
  for (uint32_t level = depth_; level >= 1; --level) {
    first_[level] = room;
    // A level has at most 8^level cubes and no more than there are leaves: 100 leaves at depth 3
    // take 100 + 64 + 8.
    room += std::min<size_t>(leafCount_, size_t{1} << 3 * level);
  }
  if (!cubes_.TryReset(room)) return false;
  Cube* leafLevel = cubes_.get() + first_[depth_];
  for (size_t i = 0; i < leafCount_; ++i)
    leafLevel[i] = Cube{leaves_[i].key, leaves_[i].pixels};
  count_[depth_] = leafCount_;
  for (uint32_t level = depth_ - 1; level >= 1; --level) {
    const Cube* below = cubes_.get() + first_[level + 1];
    Cube* cubes = cubes_.get() + first_[level];
    size_t count = 0;
    for (size_t i = 0; i < count_[level + 1]; ++i) {
      const uint32_t key = below[i].key >> 3;
      // Comparing with the last cube alone suffices because equal prefixes are adjacent in key
      // order; unsorted leaves would repeat cubes and could overrun the level's room.
      if (count == 0 || cubes[count - 1].key != key) cubes[count++] = Cube{key, 0};
      cubes[count - 1].pixels += below[i].pixels;
    }
    count_[level] = count;
  }
  return true;
}

size_t TreeCubes::total() const {
  size_t total = 0;
  for (uint32_t level = 1; level <= depth_; ++level)
    total += count_[level];
  return total;
}
