/*
 * Turns 4- or 8-bit indexed pixels into one byte each, 0 or 1, choosing between two fixed entries.
 * It either diffuses the error through DitherIndexed or judges each pixel alone by its palette
 * entry.
 */
#include "quantize/reduce_indexed.h"

#include <cstring>
#include <optional>

#include "core/byte_counts.h"
#include "image/colours.h"
#include "image/palette_index.h"
#include "quantize/dither_indexed.h"

namespace {

// Black when the mean of an entry's three bytes is below 127.
template <uint32_t Bits>
void Threshold(const uint8_t* source, uint32_t sourceStride, uint32_t width, uint32_t height,
               const uint8_t (*palette)[4], uint8_t* target, uint32_t targetStride) {
  for (uint32_t y = 0; y < height; ++y, source += sourceStride, target += targetStride) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* entry = palette[PaletteIndexAt<Bits>(source, x)];
      // The division drops the remainder: a sum of 380 gives 126 and index 1, while 381 gives 127
      // and index 0.
      target[x] = (entry[0] + entry[1] + entry[2]) / 3 < 127 ? 1 : 0;
    }
  }
}

}  // namespace

bool ReduceIndexed(const uint8_t* source, uint32_t width, uint32_t height,
                   const uint8_t (*palette)[4], uint32_t depth, bool alignRows, bool dither,
                   uint8_t* target, uint8_t (*newPalette)[4]) {
  // Filled first because dithering chooses among these entries, so newPalette must not overlap
  // palette. It is written even when the call then fails.
  std::memcpy(newPalette, kBitmapEntries.entry, sizeof kBitmapEntries.entry);
  if (dither) {
    DitherTarget to;
    to.buffer = target;
    to.entries = newPalette;
    to.entryCount = 2;
    // Quantize sizes the target for padded rows, so both paths must step through it by the padded
    // stride.
    to.padRows = true;
    return DitherIndexed(to, source, width, height, palette, depth, alignRows);
  }
  std::optional<uint32_t> sourceStride = core::RowBytes(width, depth, alignRows);
  std::optional<uint32_t> targetStride = core::PaddedRowBytes(width, 8);
  if (!sourceStride || !targetStride) return false;
  if (depth == 4) {
    Threshold<4>(source, *sourceStride, width, height, palette, target, *targetStride);
  } else {
    Threshold<8>(source, *sourceStride, width, height, palette, target, *targetStride);
  }
  return true;
}
