// The first pass of the colour tree's filing: which cubes of each level the pixels enter, and
// the sums of the pixels of each cube down to a tally level.
#ifndef VORM_QUANTIZE_COLOR_TREE_CENSUS_H
#define VORM_QUANTIZE_COLOR_TREE_CENSUS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/allocate.h"
#include "quantize/color_cubes.h"
#include "quantize/color_paths.h"

// Filing a pixel gives it to the leaf of its cube at the current depth, creating the nodes on
// the way, and adds 2^levelShift[level] to the weight of every node it passes; before a pixel,
// more than kMaxLiveNodes live nodes cut the deepest level. Nothing reads a weight or a count
// while pixels are filed, and the tree that the pixels leave behind does not depend on their
// order once the depth it ends at is known: its live nodes are the cubes down to that depth
// that some pixel entered, each leaf holding all the pixels of its cube, each weight summing
// the pixels below. What the order decides is when the tree is cut, and how many colour cells
// it counts on the way. So filing starts with a census, pixel after pixel, of the cubes entered
// at each level, which makes the cuts and counts the cells exactly as the tree would; then the
// cubes of the depth the census ended at are filed. A tree that no cut can reach needs no
// census.

// The census: one bit per cube of each level, set when a pixel first enters it. Where the
// picture has at least as many pixels as the tally level (the starting depth, at most 6) has
// cubes, it also sums the pixels of each cube of that level: when the census ends at that depth
// or above, the leaves are made from those sums without a second pass. The sums of the last few
// pixels of a cube are small enough to stay close to the processor; they go to the cube's full
// sums every 1023 pixels (256 on 32-bit processors). A census whose tree cannot pass the node
// limit even with every cube it can reach entered makes no cut, and is then only the tallies:
// the cubes entered are those with pixels.
class TreeCensus {
 public:
  // From a tree of the given depth and live nodes (the root included) over a picture of area
  // pixels; more than maxLiveNodes live nodes cut the deepest level before the next pixel.
  TreeCensus(uint32_t depth, uint32_t liveNodes, uint32_t maxLiveNodes, uint32_t area)
      : depth_(depth),
        nodes_(liveNodes),
        maxLiveNodes_(maxLiveNodes),
        tallyLevel_(std::min(depth, kTallyLevel)),
        tallyShift_(3 * (8 - tallyLevel_)),
        uncut_(NoCutCanCome(depth, liveNodes, maxLiveNodes, area)),
        lanes_(uncut_ ? kLanes : 1),
        tallies_(uncut_ || TalliesFit(tallyLevel_, 1, area)) {}
  TreeCensus(const TreeCensus&) = delete;
  TreeCensus& operator=(const TreeCensus&) = delete;

  bool Prepare() {
    size_t words = 0;
    for (uint32_t level = 1; level <= depth_; ++level) {
      first_[level] = words;
      words += std::max<size_t>(size_t{1} << 3 * level >> 5, 1);
    }
    const size_t cubes = tallies_ ? size_t{1} << 3 * tallyLevel_ : 0;
    const size_t totalledWords = uncut_ ? 0 : std::max<size_t>(cubes >> 5, 1);
    if (!entered_.TryReset(words) || !recent_.TryReset(cubes) ||
        !totals_.TryReset(cubes * lanes_) || !totalled_.TryReset(totalledWords)) {
      return false;
    }
    std::fill_n(entered_.get(), words, uint32_t{0});
    std::fill_n(recent_.get(), cubes, RecentTally{});
    // The census with cuts clears a cube's totals when its recent sums first go there: most
    // cubes of a small picture never fill them, and their totals are never touched.
    if (uncut_) std::fill_n(totals_.get(), cubes * lanes_, CubeTotal{});
    std::fill_n(totalled_.get(), totalledWords, uint32_t{0});
    return true;
  }

  // Counts count pixels of step bytes from pixel on, passing over those whose fourth byte is 0
  // when skipTransparent is set.
  void Count(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    if (uncut_) {
      Tally(pixel, count, step, skipTransparent);
    } else if (tallies_) {
      Census<true>(pixel, count, step, skipTransparent);
    } else {
      Census<false>(pixel, count, step, skipTransparent);
    }
  }

  // Whether a tree of the given depth and live nodes cannot pass maxLiveNodes over a picture of
  // area pixels, which enter at most area cubes of each level.
  static bool NoCutCanCome(uint32_t depth, uint32_t liveNodes, uint32_t maxLiveNodes,
                           uint32_t area) {
    uint64_t most = liveNodes;
    for (uint32_t level = 1; level <= depth; ++level)
      most += std::min<uint64_t>(uint64_t{1} << 3 * level, area);
    return most <= maxLiveNodes;
  }

  // Whether lanes sets of totals of the cubes of a level are few enough for a picture of area
  // pixels: the totals cost no more than the pixels.
  static bool TalliesFit(uint32_t level, uint32_t lanes, uint32_t area) {
    return (uint64_t{lanes} << 3 * level) <= std::max(area, kFewCubes);
  }

  // The depth the census ended at, and the colour cells it counted on the way.
  uint32_t depth() const { return depth_; }
  uint32_t cells() const {
    if (!uncut_) return colours_;
    const uint32_t cubes = 1u << 3 * tallyLevel_;
    uint32_t cells = 0;
    for (uint32_t cube = 0; cube < cubes; ++cube) {
      uint64_t pixels = 0;
      for (uint32_t lane = 0; lane < lanes_; ++lane)
        pixels += totals_[lane * cubes + cube].count;
      cells += pixels != 0 ? 1 : 0;
    }
    return cells;
  }
  // The cubes entered at the census's depth, once it made cuts.
  uint32_t deepestCubes() const { return cells_[depth_]; }

  // Whether the census ended no deeper than its tallies reach.
  bool Tallied() const { return tallies_ && depth_ <= tallyLevel_; }

  // The leaves of the census's depth, made from the tallies, which go through the cubes in the
  // order of their paths: the cubes of one leaf follow each other. cubes has room for a leaf for
  // each of the picture's pixels or each cube of that depth, whichever is fewer.
  void MakeLeaves(TreeCubes& cubes) {
    const uint32_t merge = 3 * (tallyLevel_ - depth_);
    const uint32_t count = 1u << 3 * tallyLevel_;
    LeafCube* leaf = nullptr;
    for (uint32_t cube = 0; cube < count; ++cube) {
      const CubeTotal total = Taken(cube);
      if (total.count == 0) continue;
      if (leaf == nullptr || cube >> merge != leaf->key) leaf = &cubes.AddLeaf(cube >> merge);
      leaf->pixels += static_cast<uint32_t>(total.count);
      for (uint32_t c = 0; c < 3; ++c)
        leaf->sum[c] += total.sum[c];
    }
  }

 private:
  static constexpr uint32_t kTallyLevel = 6;
  // Sets of totals that the pixels of a census without cuts go to in turn.
  static constexpr uint32_t kLanes = 4;
  // The totals of this many cubes cost little whatever the picture.
  static constexpr uint32_t kFewCubes = 4096;

  // The census with cuts, with or without the tallies.
  template <bool kTallies>
  void Census(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    RecentTally* const recent = recent_.get();
    const uint32_t tallyShift = tallyShift_;
    uint32_t shift = 3 * (8 - depth_);  // from a level-8 path to a cube of the current depth
    const uint32_t* entered = entered_.get() + first_[depth_];
    for (uint32_t i = 0; i < count; ++i, pixel += step) {
      if (skipTransparent && pixel[3] == 0) continue;
      if (nodes_ > maxLiveNodes_) {
        // The cut folds every cube of the deepest level.
        nodes_ -= cells_[depth_];
        --depth_;
        shift = 3 * (8 - depth_);
        entered = entered_.get() + first_[depth_];
      }
      const uint32_t path = PathOf(pixel);
      const uint32_t cube = path >> shift;
      if constexpr (kTallies) {
        const uint32_t tallied = path >> tallyShift;
        RecentTally& tally = recent[tallied];
        // A cube of the tally level with recent pixels was entered, and so were the cubes
        // above it; others are looked up.
        if ((CountOf(tally) == 0 || shift < tallyShift) &&
            (entered[cube / 32] >> (cube % 32) & 1) == 0) {
          Enter(path);
        }
        if (CountOf(tally) == kMaxRecent) Total(tallied);
        Add(tally, pixel);
      } else if ((entered[cube / 32] >> (cube % 32) & 1) == 0) {
        Enter(path);
      }
    }
  }

#if UINTPTR_MAX > 0xFFFFFFFFu
  // A cube's recent pixels in one word: their count in the lowest 10 bits, then the sums of
  // bytes 0 to 2, 18 bits each, so that adding a pixel is one addition that no field carries
  // out of while there are at most kMaxRecent pixels.
  using RecentTally = uint64_t;
  static constexpr uint32_t kMaxRecent = 1023;
  static constexpr uint32_t kCountBits = 10;
  static constexpr uint32_t kSumBits = 18;
  static constexpr RecentTally kCountMask = (RecentTally{1} << kCountBits) - 1;
  static constexpr RecentTally kSumMask = (RecentTally{1} << kSumBits) - 1;
  static_assert(kMaxRecent <= kCountMask && kMaxRecent * 255 <= kSumMask &&
                    kCountBits + 3 * kSumBits == 64,
                "the fields of a recent tally hold kMaxRecent pixels");

  static uint32_t CountOf(RecentTally tally) {
    return static_cast<uint32_t>(tally & kCountMask);
  }
  static uint32_t SumOf(RecentTally tally, uint32_t c) {
    return static_cast<uint32_t>(tally >> (kCountBits + c * kSumBits) & kSumMask);
  }
  static void Add(RecentTally& tally, const uint8_t* pixel) {
    tally += 1 | RecentTally{pixel[0]} << kCountBits |
             RecentTally{pixel[1]} << (kCountBits + kSumBits) |
             RecentTally{pixel[2]} << (kCountBits + 2 * kSumBits);
  }
#else
  // On 32-bit processors, whose registers would hold the word above in halves, two words of
  // two 16-bit fields: the count and the sum of byte 0, then the sums of bytes 1 and 2. Adding
  // a pixel is two additions, which no field carries out of while there are at most kMaxRecent
  // pixels.
  struct RecentTally {
    uint32_t countAndFirst;
    uint32_t secondAndThird;
  };
  static constexpr uint32_t kMaxRecent = 256;
  static_assert(kMaxRecent * 255 <= 0xFFFF, "a 16-bit field holds the sum of kMaxRecent bytes");

  static uint32_t CountOf(const RecentTally& tally) {
    return tally.countAndFirst & 0xFFFF;
  }
  static uint32_t SumOf(const RecentTally& tally, uint32_t c) {
    if (c == 0) return tally.countAndFirst >> 16;
    return c == 1 ? tally.secondAndThird & 0xFFFF : tally.secondAndThird >> 16;
  }
  static void Add(RecentTally& tally, const uint8_t* pixel) {
    tally.countAndFirst += 1 | uint32_t{pixel[0]} << 16;
    tally.secondAndThird += pixel[1] | uint32_t{pixel[2]} << 16;
  }
#endif

  struct CubeTotal {
    uint64_t count;
    uint64_t sum[3];
  };

  bool Entered(uint32_t level, uint32_t path) const {
    const uint32_t cube = path >> 3 * (8 - level);
    return (entered_[first_[level] + cube / 32] >> (cube % 32) & 1) != 0;
  }

  // The census without cuts: each pixel is added to the totals of its cube, the pixels going to
  // the lanes in turn, so that a run of one cube's pixels does not wait on one set of sums.
  void Tally(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    CubeTotal* const totals = totals_.get();
    const uint32_t tallyShift = tallyShift_;
    const uint32_t laneShift = 3 * tallyLevel_;
    for (uint32_t i = 0; i < count; ++i, pixel += step) {
      if (skipTransparent && pixel[3] == 0) continue;
      CubeTotal& total = totals[(i % kLanes) << laneShift | PathOf(pixel) >> tallyShift];
      ++total.count;
      for (uint32_t c = 0; c < 3; ++c)
        total.sum[c] += pixel[c];
    }
  }

  // A pixel enters a cube of the current depth for the first time: the nodes of that cube and
  // of the cubes above it that no pixel entered before are created.
  void Enter(uint32_t path) {
    ++colours_;
    for (uint32_t level = depth_; level >= 1 && !Entered(level, path); --level) {
      const uint32_t cube = path >> 3 * (8 - level);
      entered_[first_[level] + cube / 32] |= 1u << (cube % 32);
      ++cells_[level];
      ++nodes_;
    }
  }

  // A cube's recent pixels go to its totals, in the census with cuts.
  void Total(uint32_t cube) {
    RecentTally& recent = recent_[cube];
    CubeTotal& total = totals_[cube];
    uint32_t& word = totalled_[cube / 32];
    if ((word >> (cube % 32) & 1) == 0) {
      total = CubeTotal{};
      word |= 1u << (cube % 32);
    }
    Add(total, recent);
    recent = RecentTally{};
  }

  static void Add(CubeTotal& total, const RecentTally& recent) {
    total.count += CountOf(recent);
    for (uint32_t c = 0; c < 3; ++c)
      total.sum[c] += SumOf(recent, c);
  }
  static void Add(CubeTotal& total, const CubeTotal& other) {
    total.count += other.count;
    for (uint32_t c = 0; c < 3; ++c)
      total.sum[c] += other.sum[c];
  }

  // All the pixels of a cube: its recent ones, and its totals in every lane.
  CubeTotal Taken(uint32_t cube) const {
    CubeTotal total{};
    Add(total, recent_[cube]);
    if (uncut_) {
      for (uint32_t lane = 0; lane < lanes_; ++lane)
        Add(total, totals_[size_t{lane} << 3 * tallyLevel_ | cube]);
    } else if ((totalled_[cube / 32] >> (cube % 32) & 1) != 0) {
      Add(total, totals_[cube]);
    }
    return total;
  }

  uint32_t depth_;
  uint32_t nodes_;  // live nodes, the root included
  const uint32_t maxLiveNodes_;
  uint32_t colours_ = 0;
  uint32_t cells_[9] = {};  // cubes entered at each level
  size_t first_[9] = {};    // each level's first word
  // 32-bit words, which every target shifts in one register.
  core::scoped_buffer<uint32_t> entered_;
  const uint32_t tallyLevel_;
  const uint32_t tallyShift_;  // from a level-8 path to a cube of the tally level
  core::scoped_buffer<RecentTally> recent_;
  const bool uncut_;
  const uint32_t lanes_;
  const bool tallies_;
  core::scoped_buffer<CubeTotal> totals_;   // lanes_ sets, one after the other
  core::scoped_buffer<uint32_t> totalled_;  // with cuts: bit k, cube k's totals hold pixels
};

#endif
