#include "quantize/dither_indexed.h"

#include <cstring>
#include <optional>
#include <utility>

#include "core/allocate.h"
#include "core/byte_counts.h"
#include "core/sse2_target.h"
#include "image/palette_index.h"
#include "platform/processor_level.h"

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

// The same when the source's palette and the target's entries are all grey: the three bytes
// go through the same sums, and a distance over byte 0 alone orders the entries as over three.
// One pass a row: the share of the next pixel is carried along, and each entry of next is read
// for its pixel and then, a pixel later, written once for the row below.
template <uint32_t Bits>
void DiffuseGrey(const DitherTarget& target, const AnyLevels& levels, const uint8_t* source,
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

// The grey levels of two entries, kept at hand. (l0 - v)^2 - (l1 - v)^2 is
// (l0 - l1) (l0 + l1 - 2 v), so entry 1 is nearer exactly when v lies below the midpoint of the
// levels and l0 > l1, or above it and l0 < l1; never when they are equal (ties go to entry 0).
// So the values below a threshold take one entry, the low one, and the others the other.
struct TwoLevels {
  explicit TwoLevels(const DitherTarget& target) {
    const int32_t first = target.entries[0][0], second = target.entries[1][0];
    const int32_t sum = first + second;  // 0 to 510
    if (first > second) {
      threshold = (sum + 1) / 2;  // 2 v < sum exactly when v < threshold
    } else if (first < second) {
      threshold = sum / 2 + 1;  // 2 v > sum exactly when v >= threshold
    } else {
      threshold = INT32_MIN;  // no value is below: entry 0 always
    }
    lowIndex = first >= second ? 1 : 0;
    low = lowIndex != 0 ? second : first;
    high = lowIndex != 0 ? first : second;
  }
  bool IsLow(int32_t value) const { return value < threshold; }
  // 7 (value - level) / 16 truncated toward zero, for the level value takes: 7 value plus a
  // bias, shifted (which rounds down); the bias is -7 level, or 15 - 7 level where
  // value - level is negative. As low <= threshold <= high (or low = high), it is a step
  // function of value alone, chosen by three compares that do not wait for each other: the share
  // of the next pixel, the one serial step of the diffusion, is a few instructions long.
  int32_t Carried(int32_t value) const {
    int32_t bias = value < high ? 15 - 7 * high : -7 * high;
    bias = IsLow(value) ? -7 * low : bias;
    bias = value < low ? 15 - 7 * low : bias;
    return (7 * value + bias) >> 4;
  }
  int32_t threshold;
  uint32_t lowIndex;  // the entry of the values below the threshold
  int32_t low, high;  // the levels of the values below and above
};

// The serial pass of a row of two grey entries: the value of each pixel, its level plus the
// error received from above and from the pixel before, in place of the received error. The first
// pixel keeps its error (and the last has no pixel after it). Apart from the rest of the row's
// work, so that all the loop needs stays in registers.
template <uint32_t Bits>
__attribute__((noinline)) void CarryAlong(const TwoLevels levels, const uint8_t* source,
                                          uint32_t width, const uint8_t (*palette)[4],
                                          int32_t* received) {
  const auto level = [&](uint32_t x) { return palette[PaletteIndexAt<Bits>(source, x)][0]; };
  received[0] += level(0);
  int32_t carried = 0;
  for (uint32_t x = 1; x < width; ++x) {
    const int32_t value = level(x) + received[x] + carried;
    received[x] = value;
    carried = levels.Carried(value);
  }
}

// The entries and errors of all pixels of a row of two grey entries, from their values, and
// unless it is the last row the shares of the row below, which make its received errors: each
// pixel apart from the others, so that the compiler makes vector code of both loops.
inline void SettleRow(const TwoLevels& levels, uint8_t* targetRow, uint32_t width, bool lastRow,
                      int32_t* received, int32_t* below) {
  for (uint32_t x = 0; x < width; ++x) {
    const bool isLow = levels.IsLow(received[x]);
    targetRow[x] = static_cast<uint8_t>(isLow ? levels.lowIndex : levels.lowIndex ^ 1);
    received[x] -= isLow ? levels.low : levels.high;
  }
  if (lastRow) return;
  received[0] = received[width - 1] = 0;
  const int32_t* errors = received;
  below[0] = width > 1 ? 3 * errors[1] / 16 : 0;
  for (uint32_t x = 1; x + 1 < width; ++x)
    below[x] = errors[x - 1] / 16 + 5 * errors[x] / 16 + 3 * errors[x + 1] / 16;
  if (width > 1) below[width - 1] = errors[width - 2] / 16;
}

using SettleRowFn = void (*)(const TwoLevels&, uint8_t*, uint32_t, bool, int32_t*, int32_t*);

void SettleRowPlain(const TwoLevels& levels, uint8_t* targetRow, uint32_t width, bool lastRow,
                    int32_t* received, int32_t* below) {
  SettleRow(levels, targetRow, width, lastRow, received, below);
}

// The 32-bit builds' baseline has no vector unit: this form is compiled for SSE2.
VORM_SSE2 __attribute__((flatten)) void SettleRowSse2(const TwoLevels& levels, uint8_t* targetRow,
                                                      uint32_t width, bool lastRow,
                                                      int32_t* received, int32_t* below) {
  SettleRow(levels, targetRow, width, lastRow, received, below);
}

// The same for two grey entries, in three passes a row: the values along the row, the one
// serial pass, where each carries 7/16 of its error to the next; the entries and errors of all
// pixels at once; and the shares of the row below, which make its received errors.
// received[x] holds the error that pixel x of the row receives from the row above and then
// the pixel's value and its error; the row below collects its own in below.
template <uint32_t Bits>
void DiffuseTwoGreys(const DitherTarget& target, const uint8_t* source, uint32_t sourceStride,
                     uint32_t targetStride, uint32_t width, uint32_t height,
                     const uint8_t (*palette)[4], int32_t* received, int32_t* below) {
  const TwoLevels levels(target);
  const SettleRowFn settle = ProcessorRunsSse2() ? SettleRowSse2 : SettleRowPlain;
  uint8_t* targetRow = target.buffer;
  for (uint32_t y = 0; y < height; ++y, source += sourceStride, targetRow += targetStride) {
    CarryAlong<Bits>(levels, source, width, palette, received);
    settle(levels, targetRow, width, y + 1 == height, received, below);
    std::swap(received, below);
  }
}

}  // namespace

bool DitherIndexed(const DitherTarget& target, const uint8_t* source, uint32_t width,
                   uint32_t height, const uint8_t (*palette)[4], uint32_t depth, bool alignRows) {
  // No pixels, nothing to diffuse: the row passes below assume a pixel in every row.
  if (width == 0 || height == 0) return true;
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
      const auto diffuse = depth == 4 ? DiffuseTwoGreys<4> : DiffuseTwoGreys<8>;
      diffuse(target, source, *sourceStride, *targetStride, width, height, palette, current[0],
              next[0]);
    } else {
      const auto diffuse = depth == 4 ? DiffuseGrey<4> : DiffuseGrey<8>;
      diffuse(target, AnyLevels{target}, source, *sourceStride, *targetStride, width, height,
              palette, next[0]);
    }
  } else {
    const auto diffuse = depth == 4 ? Diffuse<4> : Diffuse<8>;
    diffuse(target, source, *sourceStride, *targetStride, width, height, palette, current, next);
  }
  return true;
}
