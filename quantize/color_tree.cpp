#include "quantize/color_tree.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "boundary/pacing.h"
#include "core/allocate.h"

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

// The pixels filed into one leaf of the current depth and not yet added to it; the leaf is
// known by the child positions of its path, its key. Small, so that the slots of the colours
// of a few rows stay in the processor's nearer caches.
struct ColorTree::LeafTally {
  uint32_t key;    // kNoKey for an empty slot
  uint16_t count;  // at most kMaxTally
  uint16_t sum[3];
};

struct ColorTree::ClosestSearch {
  const uint8_t* colour;
  uint32_t bestDistance;
  uint32_t closestIndex;
};

namespace {

// The child of a node whose cube holds the colour: one bit per byte above the centre (a byte
// equal to the centre goes to the lower half), byte 2 in the highest bit.
inline uint32_t ChildPosition(const uint8_t* colour, const uint8_t* centre) {
  return (colour[2] > centre[2] ? 4u : 0u) | (colour[1] > centre[1] ? 2u : 0u) |
         (colour[0] > centre[0] ? 1u : 0u);
}

inline bool IsLive(const ColorNode& node, uint32_t k) {
  return (node.census >> k & 1) != 0;
}

// The child positions that a byte's path takes at levels 1 to 8, one bit a level, level 1 the
// highest: whether the byte lies above the centre of each node on the way.
constexpr uint32_t PathBits(uint32_t byte) {
  int centre = 128;
  uint32_t bits = 0;
  for (int level = 1; level <= 8; ++level) {
    const bool above = static_cast<int>(byte) > centre;
    bits = bits << 1 | (above ? 1 : 0);
    const int half = level <= 7 ? 1 << (7 - level) : 0;
    centre += above ? half : -half;
  }
  return bits;
}

// The path bits of byte c of a pixel, each level's bit moved to bit c of a group of three: the
// three bytes' bits ORed together are the child positions of the pixel's whole path, level 1 in
// the highest group.
struct PathKeys {
  uint32_t bits[3][256];
};

constexpr PathKeys MakePathKeys() {
  PathKeys keys = {};
  for (uint32_t c = 0; c < 3; ++c) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      const uint32_t path = PathBits(byte);
      for (uint32_t level = 1; level <= 8; ++level)
        keys.bits[c][byte] |= (path >> (8 - level) & 1) << (3 * (8 - level) + c);
    }
  }
  return keys;
}

constexpr PathKeys kPathKeys = MakePathKeys();

// The child positions of a pixel's path down to level 8, level 1 in the highest three bits.
inline uint32_t PathOf(const uint8_t* pixel) {
  return kPathKeys.bits[0][pixel[0]] | kPathKeys.bits[1][pixel[1]] | kPathKeys.bits[2][pixel[2]];
}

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

// Filing a pixel gives it to the leaf of its cube at the current depth, creating the nodes on
// the way, and adds 2^levelShift[level] to the weight of every node it passes; before a pixel,
// more than kMaxLiveNodes live nodes cut the deepest level. Nothing reads a weight or a count
// while pixels are filed, and the tree that the pixels leave behind does not depend on their
// order once the depth it ends at is known: its live nodes are the cubes down to that depth
// that some pixel entered, each leaf holding all the pixels of its cube, each weight summing
// the pixels below. What the order decides is when the tree is cut, and how many colour cells
// it counts on the way. So filing starts with a census, pixel after pixel, of the cubes entered
// at each level, which makes the cuts and counts the cells exactly as the tree would; then the
// tree is built at the depth the census ended at.

// The census: one bit per cube of each level, set when a pixel first enters it. It also sums
// the pixels of each cube of the tally level (the starting depth, at most 6): when the census
// ends at that depth or above, the leaves are made from those sums without a second pass. The
// sums of the last few pixels of a cube are small enough to stay close to the processor; they
// go to the cube's full sums every 256 pixels.
class ColorTree::Census {
 public:
  explicit Census(ColorTree& tree)
      : tree_(tree),
        depth_(tree.depth_),
        nodes_(tree.nodeCount_),
        tallyLevel_(std::min(tree.depth_, kTallyLevel)),
        tallyShift_(3 * (8 - tallyLevel_)) {}
  Census(const Census&) = delete;
  Census& operator=(const Census&) = delete;

  bool Prepare() {
    size_t words = 0;
    for (uint32_t level = 1; level <= depth_; ++level) {
      first_[level] = words;
      words += std::max<size_t>(size_t{1} << 3 * level >> 6, 1);
    }
    const size_t cubes = size_t{1} << 3 * tallyLevel_;
    if (!entered_.TryReset(words) || !recent_.TryReset(cubes) || !totals_.TryReset(cubes)) {
      return false;
    }
    std::fill_n(entered_.get(), words, uint64_t{0});
    std::fill_n(recent_.get(), cubes, RecentTally{});
    std::fill_n(totals_.get(), cubes, CubeTotal{});
    return true;
  }

  // Counts count pixels of step bytes from pixel on, passing over those whose fourth byte is 0
  // when skipTransparent is set.
  void Count(const uint8_t* pixel, uint32_t count, uint32_t step, bool skipTransparent) {
    RecentTally* const recent = recent_.get();
    const uint32_t tallyShift = tallyShift_;
    uint32_t shift = 3 * (8 - depth_);  // from a level-8 path to a cube of the current depth
    const uint64_t* entered = entered_.get() + first_[depth_];
    for (uint32_t i = 0; i < count; ++i, pixel += step) {
      if (skipTransparent && pixel[3] == 0) continue;
      if (nodes_ > kMaxLiveNodes) {
        // The cut folds every cube of the deepest level.
        nodes_ -= cells_[depth_];
        --depth_;
        shift = 3 * (8 - depth_);
        entered = entered_.get() + first_[depth_];
      }
      const uint32_t path = PathOf(pixel);
      const uint32_t tallied = path >> tallyShift;
      RecentTally& tally = recent[tallied];
      // A cube of the tally level with recent pixels was entered, and so were the cubes above
      // it; others are looked up.
      const uint32_t cube = path >> shift;
      if ((tally.count == 0 || shift < tallyShift) &&
          (entered[cube / 64] >> (cube % 64) & 1) == 0) {
        Enter(path);
      }
      if (tally.count == kMaxRecent) Total(tallied);
      ++tally.count;
      for (uint32_t c = 0; c < 3; ++c)
        tally.sum[c] = static_cast<uint16_t>(tally.sum[c] + pixel[c]);
    }
  }

  // The tree takes the depth and the cell count the census ended with.
  void Close() {
    tree_.depth_ = depth_;
    tree_.colours_ += colours_;
  }

  // Whether the census ended no deeper than its tallies reach.
  bool Tallied() const { return depth_ <= tallyLevel_; }

  // The leaves of the tree's depth and the nodes above them, made from the tallies, which go
  // through the cubes in the order of their paths: the cubes of one leaf follow each other.
  // False when a node cannot be allocated.
  bool MakeLeaves() {
    const uint32_t merge = 3 * (tallyLevel_ - depth_);
    const uint32_t cubes = 1u << 3 * tallyLevel_;
    ColorNode* leaf = nullptr;
    uint32_t leafKey = 0;
    for (uint32_t cube = 0; cube < cubes; ++cube) {
      Total(cube);
      const CubeTotal& total = totals_[cube];
      if (total.count == 0) continue;
      if (leaf == nullptr || cube >> merge != leafKey) {
        leafKey = cube >> merge;
        leaf = tree_.LeafAt(leafKey);
        if (leaf == nullptr) return false;
      }
      leaf->count += static_cast<uint32_t>(total.count);
      for (uint32_t c = 0; c < 3; ++c)
        leaf->sum[c] += total.sum[c];
    }
    return true;
  }

 private:
  static constexpr uint32_t kTallyLevel = 6;
  // Sums of this many bytes fit 16 bits.
  static constexpr uint16_t kMaxRecent = 256;

  struct RecentTally {
    uint16_t count;
    uint16_t sum[3];
  };
  struct CubeTotal {
    uint64_t count;
    uint64_t sum[3];
  };

  bool Entered(uint32_t level, uint32_t path) const {
    const uint32_t cube = path >> 3 * (8 - level);
    return (entered_[first_[level] + cube / 64] >> (cube % 64) & 1) != 0;
  }

  // A pixel enters a cube of the current depth for the first time: the nodes of that cube and
  // of the cubes above it that no pixel entered before are created.
  void Enter(uint32_t path) {
    ++colours_;
    for (uint32_t level = depth_; level >= 1 && !Entered(level, path); --level) {
      const uint32_t cube = path >> 3 * (8 - level);
      entered_[first_[level] + cube / 64] |= uint64_t{1} << (cube % 64);
      ++cells_[level];
      ++nodes_;
    }
  }

  // A cube's recent pixels go to its totals.
  void Total(uint32_t cube) {
    RecentTally& recent = recent_[cube];
    CubeTotal& total = totals_[cube];
    total.count += recent.count;
    for (uint32_t c = 0; c < 3; ++c)
      total.sum[c] += recent.sum[c];
    recent = RecentTally{};
  }

  ColorTree& tree_;
  uint32_t depth_;
  uint32_t nodes_;  // live nodes, the root included
  uint32_t colours_ = 0;
  uint32_t cells_[9] = {};  // cubes entered at each level
  size_t first_[9] = {};    // each level's first word
  core::scoped_buffer<uint64_t> entered_;
  const uint32_t tallyLevel_;
  const uint32_t tallyShift_;  // from a level-8 path to a cube of the tally level
  core::scoped_buffer<RecentTally> recent_;
  core::scoped_buffer<CubeTotal> totals_;
};

// The filing proper, at a fixed depth, for a census that ended deeper than its tallies (few
// colours, kept to depth 7 or 8). Pixels are gathered per leaf in slots addressed by the
// child positions of their path: slots are in the order of colours, where nodes are in the order
// of their creation, and neighbouring pixels mostly fall into neighbouring slots. A slot meets
// the tree when a colour first comes into it, and when its pixels go to the leaf: on leaving,
// and before its sums could wrap.
class ColorTree::Filing {
 public:
  Filing(ColorTree& tree, LeafTally* tallies, ColorNode** leaves, uint32_t slotCount)
      : tree_(tree),
        tallies_(tallies),
        leaves_(leaves),
        mask_(slotCount - 1),
        shift_(3 * (8 - tree.depth_)) {
    for (uint32_t slot = 0; slot <= mask_; ++slot)
      tallies_[slot] = LeafTally{kNoKey, 0, {0, 0, 0}};
  }
  Filing(const Filing&) = delete;
  Filing& operator=(const Filing&) = delete;

  // Files count pixels as Census::Count counts them. False when a node cannot be allocated.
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
      ColorNode* leaf = tree_.LeafFor(pixel);
      if (leaf == nullptr) return false;
      tally.key = key;
      leaves_[slot] = leaf;
    }
    Add(tally, pixel);
    return true;
  }

  ColorTree& tree_;
  LeafTally* tallies_;
  ColorNode** leaves_;  // the leaf of each slot's key
  uint32_t mask_;
  uint32_t shift_;  // from a level-8 path to one of the filing depth
};

ColorTree::Outcome ColorTree::AddPixels() {
  Census census(*this);
  if (!census.Prepare()) return Outcome::kNoMemory;
  PixelRun counted;
  const Outcome outcome = CountAll(census, &counted);
  census.Close();
  const bool filed = census.Tallied() ? census.MakeLeaves() : FileAll(counted);
  SetWeights(*root_);
  return filed ? outcome : Outcome::kNoMemory;
}

ColorTree::Outcome ColorTree::CountAll(Census& census, PixelRun* counted) {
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
  Filing filing(*this, tallies.get(), leaves.get(), slotCount);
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

void ColorTree::BuildPalette() {
  colourCount_ = 0;
  NumberEntries(*root_);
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
