#include "quantize/dither_true_color.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/allocate.h"
#include "core/byte_counts.h"

namespace {

// Sixteen times the error that has reached one pixel, per byte.
struct Error {
  int32_t byte[3];
};

constexpr uint32_t kCacheEntries = 1u << 18;

inline uint32_t CacheKey(const uint8_t* colour) {
  return static_cast<uint32_t>(colour[0] >> 2) << 12 | static_cast<uint32_t>(colour[1] >> 2) << 6 |
         static_cast<uint32_t>(colour[2] >> 2);
}

}  // namespace

bool DitherTrueColor(const ColorTree& tree) {
  const TreeImage& image = tree.image();
  // Two rows of width + 2 entries: entry x + 1 belongs to pixel x, the outer two take the
  // error pushed past either end of a row.
  const uint32_t entries = image.width + 2;
  if (!core::BufferBytes(uint64_t{entries} * sizeof(Error), 2)) return false;
  core::scoped_buffer<int32_t> cache;
  core::scoped_buffer<Error> rows;
  if (!cache.TryReset(kCacheEntries) || !rows.TryReset(size_t{2} * entries)) return false;
  std::fill_n(cache.get(), kCacheEntries, -1);
  std::memset(rows.get(), 0, size_t{2} * entries * sizeof(Error));
  Error* current = rows.get();
  Error* next = current + entries;

  const uint8_t* sourceRow = image.source;
  uint8_t* targetRow = image.target;
  for (uint32_t y = 0; y < image.height; ++y) {
    const bool leftward = y % 2 == 0;
    const int64_t step = leftward ? -1 : 1;
    int64_t x = leftward ? int64_t{image.width} - 1 : 0;
    for (uint32_t i = 0; i < image.width; ++i, x += step) {
      const uint8_t* pixel = sourceRow + x * image.pixelBytes;
      Error& here = current[x + 1];
      uint8_t colour[3];
      for (int c = 0; c < 3; ++c)
        colour[c] = static_cast<uint8_t>(std::clamp(pixel[c] + (here.byte[c] + 8) / 16, 0, 255));
      int32_t& cached = cache[CacheKey(colour)];
      if (cached < 0) {
        const ColorNode& end = tree.Descend(colour);
        cached = static_cast<int32_t>(tree.FindClosest(*end.parent, colour, 0));
      }
      targetRow[x] = static_cast<uint8_t>(cached);
      const uint8_t* entry = image.palette[cached];
      here = Error{};
      for (int c = 0; c < 3; ++c) {
        int32_t error = colour[c] - entry[c];
        current[x + 1 + step].byte[c] += 7 * error;
        next[x + 1 - step].byte[c] += 3 * error;
        next[x + 1].byte[c] += 5 * error;
        next[x + 1 + step].byte[c] += error;
      }
    }
    std::swap(current, next);
    // The row that collects next is the one just consumed, all zero but its outer entries,
    // which are never read: cleared so that they cannot grow without bound.
    next[0] = next[entries - 1] = Error{};
    sourceRow += image.sourceStride;
    targetRow += image.targetStride;
  }
  return true;
}
