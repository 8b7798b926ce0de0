#include "quantize/dither_indexed.h"

#include <cstring>
#include <optional>

#include "core/allocate.h"
#include "core/byte_counts.h"
#include "image/palette_index.h"

namespace {

// The first of the entries nearest to a colour that may lie outside 0 to 255.
uint32_t Nearest(const DitherTarget& target, const int32_t* const colour[3], uint32_t x) {
  uint32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (uint32_t i = 0; i < target.entryCount; ++i) {
    int64_t distance = 0;
    for (int c = 0; c < 3; ++c) {
      int64_t difference = int64_t{target.entries[i][c]} - colour[c][x];
      distance += difference * difference;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// current[c] and next[c]: the colour plus received error of each pixel of the row, and the
// error collected for the row below.
template <uint32_t Bits>
void Diffuse(const DitherTarget& target, const uint8_t* source, uint32_t sourceStride,
             uint32_t targetStride, uint32_t width, uint32_t height, const uint8_t (*palette)[4],
             int32_t* const current[3], int32_t* const next[3]) {
  uint8_t* targetRow = target.buffer;
  for (uint32_t y = 0; y < height; ++y, source += sourceStride, targetRow += targetStride) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* entry = palette[PaletteIndexAt<Bits>(source, x)];
      for (int c = 0; c < 3; ++c) {
        current[c][x] = entry[c] + next[c][x];
        next[c][x] = 0;
      }
    }
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t i = Nearest(target, current, x);
      targetRow[x] = static_cast<uint8_t>(i);
      if (x == 0 || x == width - 1) continue;
      for (int c = 0; c < 3; ++c) {
        int32_t error = current[c][x] - target.entries[i][c];
        current[c][x + 1] += 7 * error / 16;
        next[c][x - 1] += 3 * error / 16;
        next[c][x] += 5 * error / 16;
        next[c][x + 1] += error / 16;
      }
    }
  }
}

}  // namespace

bool DitherIndexed(const DitherTarget& target, const uint8_t* source, uint32_t width,
                   uint32_t height, const uint8_t (*palette)[4], uint32_t depth, bool alignRows) {
  std::optional<uint32_t> sourceStride = core::RowBytes(width, depth, alignRows);
  std::optional<uint32_t> targetStride = core::RowBytes(width, 8, target.padRows);
  std::optional<uint32_t> channelBytes = core::BufferBytes(uint64_t{width} * sizeof(int32_t), 2);
  if (!sourceStride || !targetStride || !channelBytes) return false;
  core::scoped_buffer<int32_t> channels[3];
  int32_t* current[3];
  int32_t* next[3];
  for (int c = 0; c < 3; ++c) {
    if (!channels[c].TryReset(size_t{2} * width)) return false;
    std::memset(channels[c].get(), 0, *channelBytes);
    current[c] = channels[c].get();
    next[c] = current[c] + width;
  }
  if (depth == 4) {
    Diffuse<4>(target, source, *sourceStride, *targetStride, width, height, palette, current, next);
  } else {
    Diffuse<8>(target, source, *sourceStride, *targetStride, width, height, palette, current, next);
  }
  return true;
}
