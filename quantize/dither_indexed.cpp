#include "quantize/dither_indexed.h"

#include <cstring>
#include <optional>

#include "core/allocate.h"
#include "core/byte_counts.h"
#include "image/palette_index.h"

namespace {

// The first of the entries nearest to a colour that may lie outside 0 to 255, by its first
// kChannels bytes.
template <int kChannels>
uint32_t Nearest(const DitherTarget& target, const int32_t* colour) {
  uint32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (uint32_t i = 0; i < target.entryCount; ++i) {
    int64_t distance = 0;
    for (int c = 0; c < kChannels; ++c) {
      int64_t difference = int64_t{target.entries[i][c]} - colour[c];
      distance += difference * difference;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Whether each of the first n entries has three equal bytes.
bool AllGrey(const uint8_t (*entries)[4], uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (entries[i][0] != entries[i][1] || entries[i][0] != entries[i][2]) return false;
  }
  return true;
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
      const int32_t colour[3] = {current[0][x], current[1][x], current[2][x]};
      uint32_t i = Nearest<3>(target, colour);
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

// The grey levels of any number of entries.
struct AnyLevels {
  const DitherTarget& target;
  uint32_t Nearest(int32_t value) const { return ::Nearest<1>(target, &value); }
  int32_t Level(uint32_t i) const { return target.entries[i][0]; }
};

// The grey levels of two entries, kept at hand: (l0 - v)^2 - (l1 - v)^2 is
// (l0 - l1) (l0 + l1 - 2 v), so entry 1 is nearer exactly when that product is above 0.
struct TwoLevels {
  explicit TwoLevels(const DitherTarget& target)
      : first(target.entries[0][0]), second(target.entries[1][0]) {}
  uint32_t Nearest(int32_t value) const {
    return int64_t{first - second} * (int64_t{first} + second - 2 * int64_t{value}) > 0 ? 1 : 0;
  }
  int32_t Level(uint32_t i) const { return i != 0 ? second : first; }
  int32_t first, second;
};

// The same when the source's palette and the target's entries are all grey: the three bytes
// go through the same sums, and a distance over byte 0 alone orders the entries as over three.
// One pass a row: the share of the next pixel is carried along, and each entry of next is read
// for its pixel and then, a pixel later, written once for the row below.
template <uint32_t Bits, typename Levels>
void DiffuseGrey(const DitherTarget& target, const Levels& levels, const uint8_t* source,
                 uint32_t sourceStride, uint32_t targetStride, uint32_t width, uint32_t height,
                 const uint8_t (*palette)[4], int32_t* next) {
  uint8_t* targetRow = target.buffer;
  for (uint32_t y = 0; y < height; ++y, source += sourceStride, targetRow += targetStride) {
    int32_t carried = 0;  // 7/16 of the error of the pixel before
    int32_t behind = 0;   // what next[x - 1] holds so far for the row below
    int32_t below = 0;    // ... and next[x]
    for (uint32_t x = 0; x < width; ++x) {
      const int32_t value = palette[PaletteIndexAt<Bits>(source, x)][0] + next[x] + carried;
      const uint32_t i = levels.Nearest(value);
      targetRow[x] = static_cast<uint8_t>(i);
      if (x != 0) next[x - 1] = behind;
      behind = below;
      below = 0;
      carried = 0;
      if (x == 0 || x == width - 1) continue;
      const int32_t error = value - levels.Level(i);
      carried = 7 * error / 16;
      next[x - 1] += 3 * error / 16;
      behind += 5 * error / 16;
      below = error / 16;
    }
    next[width - 1] = behind;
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
  if (AllGrey(palette, 1u << depth) && AllGrey(target.entries, target.entryCount)) {
    if (target.entryCount == 2) {
      const auto diffuse = depth == 4 ? DiffuseGrey<4, TwoLevels> : DiffuseGrey<8, TwoLevels>;
      diffuse(target, TwoLevels(target), source, *sourceStride, *targetStride, width, height,
              palette, next[0]);
    } else {
      const auto diffuse = depth == 4 ? DiffuseGrey<4, AnyLevels> : DiffuseGrey<8, AnyLevels>;
      diffuse(target, AnyLevels{target}, source, *sourceStride, *targetStride, width, height,
              palette, next[0]);
    }
  } else {
    const auto diffuse = depth == 4 ? Diffuse<4> : Diffuse<8>;
    diffuse(target, source, *sourceStride, *targetStride, width, height, palette, current, next);
  }
  return true;
}
