#include "quantize/palette_mapping.h"

#include <cstring>

#include "core/sse2_target.h"
#include "image/colours.h"
#include "platform/processor_level.h"
#include "quantize/dither_true_color.h"

namespace {

uint32_t Brightness(const uint8_t* entry) {
  return Grey(entry[2], entry[1], entry[0]);
}

inline void SwapRowIndices(uint8_t* row, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x)
    row[x] = row[x] == 0 ? 1 : 0;
}

void SwapRowIndicesPlain(uint8_t* row, uint32_t width) {
  SwapRowIndices(row, width);
}

// The 32-bit builds' baseline has no vector unit: this form is compiled for SSE2.
VORM_SSE2 __attribute__((flatten)) void SwapRowIndicesSse2(uint8_t* row, uint32_t width) {
  SwapRowIndices(row, width);
}

}  // namespace

void SwapTwoIndices(const TreeImage& image, bool sse2) {
  const auto swap = sse2 ? SwapRowIndicesSse2 : SwapRowIndicesPlain;
  uint8_t* row = image.target;
  for (uint32_t y = 0; y < image.height; ++y, row += image.targetStride)
    swap(row, image.width);
}

void MapToPalette(ColorTree& tree, uint32_t n, bool dither, bool grey) {
  const TreeImage& image = tree.image();
  uint8_t(*palette)[4] = image.palette;
  tree.BuildPalette();
  const uint32_t colours = tree.colourCount();
  const uint8_t* white = kBitmapEntries.entry[0];
  const uint8_t* black = kBitmapEntries.entry[1];
  bool blackAndWhite = n == 2 && grey;
  bool invert = false;
  if (blackAndWhite) {
    // The darker cluster becomes black; a single one is classed by its own brightness, and
    // an empty tree leaves every pixel white.
    if (colours >= 2) invert = Brightness(palette[0]) < Brightness(palette[1]);
    if (colours == 1) invert = Brightness(palette[0]) < 128;
    std::memcpy(palette[invert ? 0 : 1], black, 4);
    std::memcpy(palette[invert ? 1 : 0], white, 4);
  }
  if (!dither || !DitherTrueColor(tree)) tree.MapByDescent();
  if (!blackAndWhite) return;
  std::memcpy(palette[0], white, 4);
  std::memcpy(palette[1], black, 4);
  if (invert) SwapTwoIndices(image, ProcessorRunsSse2());
}
