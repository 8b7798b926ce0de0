/*
 * Manages which pixel buffer an image shows and who frees it. Both constructors begin with
 * SetDefaults and then borrow the caller's buffer, adopt it or copy it into pages; InstallPixels
 * later replaces the picture in place. The ownsPixels flag decides, at each replacement and in the
 * destructor, whether the old pixels and metafile are released.
 */
#include "boundary/image.h"

#include <cstring>
#include <utility>

#include "core/byte_counts.h"
#include "platform/metafile.h"
#include "platform/page_allocator.h"

namespace {

bool InstallableDepth(int32_t depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
}

void ExchangeRedBlue(uint8_t* row, uint32_t pixels, uint32_t step) {
  for (uint32_t x = 0; x < pixels; ++x, row += step)
    std::swap(row[0], row[2]);
}

// A copy of height rows of width pixels, rows padded to 4 bytes, in pages of its own; null
// when the size does not fit or no pages could be had.
void* CopyToPages(const void* source, int32_t width, int32_t height, int32_t depth) {
  // The whole padded size is read from source, so its rows must be padded too: 10 pixels of 24
  // bits take 30 bytes, stored as 32.
  std::optional<uint32_t> row = core::PaddedRowBytes(width, static_cast<uint32_t>(depth));
  std::optional<uint32_t> bytes = row ? core::BufferBytes(*row, height) : std::nullopt;
  if (!bytes || *bytes == 0) return nullptr;
  void* pages = platform::AllocatePages(*bytes);
  if (pages != nullptr) std::memcpy(pages, source, *bytes);
  return pages;
}

}  // namespace

// Colour-reduction settings of a fresh image; the palette, skipTransparent and progressContext
// start zeroed so that nothing uninitialised is ever read.
void Image::SetDefaults() {
  ownsPixels = 1;
  pixels = nullptr;
  metafile = nullptr;
  paletteBlock = {};
  paletteBlock.dither = 1;
  paletteBlock.alignRows = 1;
  paletteBlock.paletteSize = 256;
}

Image::Image(int32_t width, int32_t height, void* pixels, double xResolution, double yResolution)
    : xResolution(xResolution), yResolution(yResolution) {
  SetDefaults();
  ReleasePixels();
  this->width = width;
  this->height = height;
  this->depth = 32;
  this->pixels = pixels;
  ownsPixels = 0;
}

Image::Image(const void* source, int32_t width, int32_t height, bool copy) {
  SetDefaults();
  this->width = width;
  this->height = height;
  depth = 32;
  pixels = copy ? CopyToPages(source, width, height, 32) : const_cast<void*>(source);
}

Image::~Image() {
  ReleasePixels();
}

void Image::ReleasePixels() {
  if (ownsPixels) {
    platform::FreePages(pixels);
    platform::DeleteMetafile(metafile);
  }
  // Null pointers keep the destructor from releasing the same pages again after an explicit call.
  pixels = nullptr;
  metafile = nullptr;
  depth = -1;
}

void Image::InstallPixels(void* source, const uint8_t (*palette)[4], int32_t newDepth,
                          int32_t newWidth, int32_t newHeight, bool align, bool exchange,
                          bool copy) {
  // Checked first, so a refused depth such as 16 leaves the old picture whole.
  if (!InstallableDepth(newDepth)) return;
  // Runs before source is read, so source must not lie in pixels this image owns.
  if (ownsPixels) {
    platform::FreePages(pixels);
    platform::DeleteMetafile(metafile);
  }
  width = newWidth;
  height = newHeight;
  paletteBlock.alignRows = align ? 1 : 0;
  pixels = nullptr;
  metafile = nullptr;
  depth = newDepth;
  if (palette != nullptr) {
    // Copies all 1024 bytes, so even a 1-bit image needs a table of 256 entries.
    std::memcpy(paletteBlock.palette, palette, sizeof paletteBlock.palette);
    for (auto& entry : paletteBlock.palette) {
      entry[3] = 255;
      if (exchange) std::swap(entry[0], entry[2]);
    }
  }
  // The copy is padded to 4 bytes whatever align says.
  pixels = copy ? CopyToPages(source, width, height, depth) : source;
  std::optional<uint32_t> stride = Stride();
  // Without copy this swaps bytes in the caller's buffer itself.
  if (exchange && pixels != nullptr && (depth == 24 || depth == 32) && stride) {
    uint8_t* row = static_cast<uint8_t*>(pixels);
    for (int32_t y = 0; y < height; ++y, row += *stride) {
      ExchangeRedBlue(row, static_cast<uint32_t>(width), static_cast<uint32_t>(depth / 8));
    }
  }
}

std::optional<uint32_t> Image::Stride() const {
  // After ReleasePixels depth is -1, which the unsigned cast below would turn into a huge bit
  // count.
  if (depth <= 0) return std::nullopt;
  return core::RowBytes(width, static_cast<uint32_t>(depth), paletteBlock.alignRows != 0);
}
