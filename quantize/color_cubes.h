// The cubes of the colour tree that pixels entered, level by level in the order of their paths:
// what the filing leaves behind. The shrinking works out from them which nodes stay, and the
// tree builds only those, so that the nodes of a picture's many colours never exist one by one.
#ifndef VORM_QUANTIZE_COLOR_CUBES_H
#define VORM_QUANTIZE_COLOR_CUBES_H

#include <cstddef>
#include <cstdint>

#include "core/allocate.h"

// A cube of the deepest level: its pixels and their sums.
struct LeafCube {
  uint32_t key;  // the child positions of its path, three bits a level, level 1 the highest
  uint32_t pixels;
  uint64_t sum[3];
};

// A cube of any level and the pixels filed in it, its subcubes' included.
struct Cube {
  uint32_t key;
  uint32_t pixels;
};

class TreeCubes {
 public:
  // Room for most leaves at depth (1 to 8), none yet.
  bool Prepare(uint32_t depth, size_t most);
  // A new leaf of no pixels; at most as many as prepared.
  LeafCube& AddLeaf(uint32_t key) {
    LeafCube& leaf = leaves_[leafCount_++];
    leaf = LeafCube{key, 0, {0, 0, 0}};
    return leaf;
  }
  LeafCube& leafAt(size_t i) { return leaves_[i]; }
  // Puts the leaves in the order of their keys (each key once). False without memory.
  bool SortLeaves();
  // The cubes of every level from leaves in the order of their keys. False without memory.
  bool BuildLevels();
  void Release();

  uint32_t depth() const { return depth_; }
  size_t leafCount() const { return leafCount_; }
  const LeafCube* leaves() const { return leaves_.get(); }
  // The cubes of level 1 to depth, in the order of their keys.
  size_t count(uint32_t level) const { return count_[level]; }
  const Cube* level(uint32_t level) const { return cubes_.get() + first_[level]; }
  // Every level's cubes together: the live nodes but the root.
  size_t total() const;

 private:
  uint32_t depth_ = 0;
  size_t leafCount_ = 0;
  core::scoped_buffer<LeafCube> leaves_;
  core::scoped_buffer<Cube> cubes_;
  size_t first_[9] = {};
  size_t count_[9] = {};
};

#endif
