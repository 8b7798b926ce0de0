/*
 * Turns an image into an 8-bit indexed one, writing the indices to a new block of pages while the
 * old pixels are still the source. A 4- or 8-bit image is reduced to two entries whatever n is; a
 * 24- or 32-bit one goes through a ColorTree, which is begun, fed the pixels, shrunk and only then
 * mapped. The new block is installed as the last step, so a return of -1 leaves the image's pixels
 * in place.
 */
#include "quantize/quantize.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "callbacks/pacing.h"
#include "core/byte_counts.h"
#include "platform/page_allocator.h"
#include "quantize/color_tree.h"
#include "quantize/palette_mapping.h"
#include "quantize/reduce_indexed.h"

namespace {

// The block of pages that becomes the image's pixels, released unless handed over.
class PageBuffer {
 public:
  explicit PageBuffer(size_t bytes)
      : block_(static_cast<uint8_t*>(platform::AllocatePages(bytes))) {}
  // A copy would free the same block a second time.
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer() { platform::FreePages(block_); }

  uint8_t* get() const { return block_; }
  // Nulls block_ so that the destructor no longer frees the pages: the caller owns them from here.
  uint8_t* Release() {
    uint8_t* block = block_;
    block_ = nullptr;
    return block;
  }

 private:
  uint8_t* block_;
};

// The host's callback behind the tree's reports: the tree's value v is reported as current
// v + 1 of 100. A zero low byte in the answer cancels the reduction.
class QuantizeProgress final : public TreeProgress {
 public:
  QuantizeProgress(ProgressFn callback, ProgressInfo& info) : callback_(callback), info_(info) {}

  // Calls callback_ without a null test, so it may run only when the host gave a callback; without
  // one the tree gets a pacing of 0.
  bool Report(uint32_t value) override {
    info_.current = static_cast<int32_t>(value + 1);
    // Higher bits do not count: 0x100 cancels, 0x101 goes on.
    if ((callback_(&info_) & 0xFF) != 0) return true;
    cancelled_ = true;
    return false;
  }

  bool cancelled() const { return cancelled_; }

 private:
  ProgressFn callback_;
  ProgressInfo& info_;
  bool cancelled_ = false;
};

int32_t ReduceTrueColour(Image& image, uint32_t n, uint32_t sourceStride, uint8_t* target,
                         uint32_t targetStride) {
  const PaletteBlock& settings = image.paletteBlock;
  const ProgressFn callback = settings.progress;
  ProgressInfo info;
  info.total = 100;
  info.context = settings.progressContext;
  info.message.assign("Quantize...");
  // The answers to these two reports are dropped, so only a report from the tree can cancel. The
  // closing -2 is sent after a failure or a cancel too.
  auto reportAround = [&](int32_t current) {
    if (callback == nullptr) return;
    info.current = current;
    callback(&info);
  };
  reportAround(-1);

  TreeImage picture;
  picture.source = static_cast<const uint8_t*>(image.pixels);
  picture.sourceStride = sourceStride;
  picture.pixelBytes = image.depth == 24 ? 3 : 4;
  picture.width = static_cast<uint32_t>(image.width);
  picture.height = static_cast<uint32_t>(image.height);
  picture.target = target;
  picture.targetStride = targetStride;
  // The image's own palette, which MapToPalette overwrites in place.
  picture.palette = image.paletteBlock.palette;
  picture.skipTransparent = image.depth == 32 && settings.skipTransparent != 0;
  QuantizeProgress progress(callback, info);
  uint32_t pacing = callback != nullptr ? PacingDivisor(picture.width, picture.height) : 0;
  ColorTree tree(picture, &progress, pacing);

  // A cancel answered to the report that needs no shrinking stops the run before the palette
  // is touched, so that a cancelled image keeps its own.
  const uint32_t colours = std::min(n, 256u);
  int32_t result = -1;
  tree.Begin(colours, settings.treeDepth);
  if (tree.AddPixels() == ColorTree::Outcome::kDone &&
      tree.Shrink(colours) == ColorTree::Outcome::kDone && !progress.cancelled()) {
    MapToPalette(tree, colours, settings.dither != 0, settings.grey != 0);
    result = static_cast<int32_t>(tree.colourCount());
  }
  tree.Release();
  reportAround(-2);
  return result;
}

}  // namespace

int32_t Quantize(Image& image, uint32_t n) {
  const bool indexed = image.depth == 4 || image.depth == 8;
  const bool trueColour = image.depth == 24 || image.depth == 32;
  if (n == 0 || image.pixels == nullptr || !(indexed || trueColour)) return -1;
  std::optional<uint32_t> sourceStride = image.Stride();
  std::optional<uint32_t> targetStride = core::PaddedRowBytes(image.width, 8);
  std::optional<uint32_t> targetBytes =
      targetStride ? core::BufferBytes(*targetStride, image.height) : std::nullopt;
  // targetBytes has a value only if targetStride has one, so this covers both before they are
  // dereferenced below.
  if (!sourceStride || !targetBytes || *targetBytes == 0) return -1;
  PageBuffer target(*targetBytes);
  if (target.get() == nullptr) return -1;

  const uint32_t width = static_cast<uint32_t>(image.width);
  const uint32_t height = static_cast<uint32_t>(image.height);
  int32_t result;
  if (indexed) {
    // Collected aside because the image's palette is still an input of ReduceIndexed; a failure
    // leaves it as it was, and success replaces only its first two entries.
    uint8_t blackAndWhite[2][4];
    if (!ReduceIndexed(static_cast<const uint8_t*>(image.pixels), width, height,
                       image.paletteBlock.palette, static_cast<uint32_t>(image.depth),
                       image.paletteBlock.alignRows != 0, image.paletteBlock.dither != 0,
                       target.get(), blackAndWhite)) {
      return -1;
    }
    std::memcpy(image.paletteBlock.palette, blackAndWhite, sizeof blackAndWhite);
    result = 2;
  } else {
    result = ReduceTrueColour(image, n, *sourceStride, target.get(), *targetStride);
    // A count of 0 is no failure: the indices are still installed.
    if (result < 0) return -1;
  }
  image.InstallPixels(target.Release(), nullptr, 8, image.width, image.height, true, false, false);
  return result;
}
