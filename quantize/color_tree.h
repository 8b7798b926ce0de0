// ColorTree: reduces a true-colour image (3 or 4 bytes per pixel, the first three blue, green,
// red) to a palette of at most n colours and one index byte per pixel. An octree over the colour
// cube: every pixel is filed down into ever smaller cubes, the lightest nodes are folded into
// their parents until at most n of them carry pixels, each of those becomes the mean of its
// pixels, and every pixel gets the index of the node it falls into, or with dithering that of
// the nearest entry found in the tree. The filed cubes are kept as lists (TreeCubes), and only
// the nodes that the folding leaves are made.
#ifndef VORM_QUANTIZE_COLOR_TREE_H
#define VORM_QUANTIZE_COLOR_TREE_H

#include <cstdint>

#include "core/allocate.h"
#include "quantize/color_cubes.h"
#include "quantize/color_node.h"

class TreeCensus;

// Where the tree reports how far it has come (0 to 100); false stops it.
class TreeProgress {
 public:
  virtual bool Report(uint32_t value) = 0;

 protected:
  ~TreeProgress() = default;
};

// The picture a tree reduces, and where the result goes.
struct TreeImage {
  const uint8_t* source = nullptr;  // first source row
  uint32_t sourceStride = 0;        // bytes from one source row to the next (4-byte: 4 x width)
  uint32_t pixelBytes = 3;          // 3, or 4 with a fourth byte the tree ignores
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t* target = nullptr;  // height rows of one index byte per pixel
  uint32_t targetStride = 0;
  uint8_t (*palette)[4] = nullptr;  // 256 entries to fill: blue, green, red, alpha
  bool skipTransparent = false;     // 4-byte pixels whose fourth byte is 0 are not filed
};

class ColorTree {
 public:
  enum class Outcome { kDone, kStopped, kNoMemory };

  // More live nodes than this make the tree one level shallower before the next pixel.
  static constexpr uint32_t kMaxLiveNodes = 266817;

  // progress may be null (no reports); pacing is the divisor s of the progress pacing rule.
  ColorTree(const TreeImage& image, TreeProgress* progress, uint32_t pacing);
  ColorTree(const ColorTree&) = delete;
  ColorTree& operator=(const ColorTree&) = delete;
  ~ColorTree() { Release(); }

  // An empty tree for n colours and a depth setting (2 to 8, larger is 8; 0 or 1 chooses by
  // n).
  void Begin(uint32_t n, int32_t depthSetting);
  // Files every pixel into the cubes (progress 0 to 29), once after Begin. The image has width
  // x height below 2^32 pixels. When stopped, the pixels before the stop are filed.
  Outcome AddPixels();
  // Folds the lightest nodes until at most n (at least 1) carry pixels (progress 30 to 100),
  // and makes the nodes that are left: with n at least cellCount(), every node filed. The
  // nodes below exist from then on.
  Outcome Shrink(uint32_t n);
  // Folds a live node into its parent: the parent takes its pixels, and the node is no longer
  // live.
  void MergeIntoParent(ColorNode& node);
  // Numbers the nodes with pixels (after a Shrink to at most 256), each the palette entry of
  // their rounded mean, in post-order; colourCount() of them.
  void BuildPalette();
  // Writes every pixel's index: that of the node where its descent stops, or for a colour the
  // tree never saw, of the nearest entry.
  void MapByDescent();
  // Frees the cubes and the nodes.
  void Release();

  // The node where a colour's descent through live children stops.
  const ColorNode& Descend(const uint8_t* colour) const;
  // The palette index among the nodes with pixels in node's subtree nearest to colour, the
  // first in post-order on ties; fallback when there is none.
  uint32_t FindClosest(const ColorNode& node, const uint8_t* colour, uint32_t fallback) const;

  const TreeImage& image() const { return image_; }
  const ColorNode& root() const { return *root_; }
  uint32_t colourCount() const { return colourCount_; }
  uint32_t cellCount() const { return colours_; }  // as counted by the last step
  uint32_t depth() const { return depth_; }
  uint32_t nodeCount() const { return nodeCount_; }  // live nodes, the root included

 private:
  struct ClosestSearch;
  // How far the census came: rows of 3-byte pixels, or 4-byte pixels.
  struct PixelRun {
    uint32_t rows;
    uint32_t pixels;
  };

  template <typename Sink>
  Outcome CountAll(Sink& sink, PixelRun* counted);
  bool FileAll(const PixelRun& counted, size_t most);
  uint32_t WeightOf(uint32_t level, uint32_t pixels) const {
    return static_cast<uint32_t>(uint64_t{pixels} << levelShift_[level]);
  }
  ColorNode& ChildOf(ColorNode& node, uint32_t k, ColorNode& child);
  bool MakeNodes(uint32_t threshold);
  void NumberEntries(ColorNode& node);
  void Search(const ColorNode& node, ClosestSearch& search) const;
  bool ReportStops(uint32_t value) { return progress_ != nullptr && !progress_->Report(value); }

  TreeImage image_;
  TreeProgress* progress_;
  uint32_t pacing_;
  uint32_t area_;
  uint32_t depth_ = 0;
  uint32_t levelShift_[9] = {};
  uint32_t colours_ = 0;  // colour cells counted so far
  uint32_t threshold_ = 0;
  uint32_t nextThreshold_ = 0;
  uint32_t withPixels_ = 0;   // live nodes whose count is not 0
  uint32_t colourCount_ = 0;  // palette entries built
  uint32_t nodeCount_ = 0;    // live nodes
  TreeCubes cubes_;
  core::scoped_buffer<ColorNode> nodes_;
  ColorNode* root_ = nullptr;
};

#endif
