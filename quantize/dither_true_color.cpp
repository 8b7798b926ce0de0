#include "quantize/dither_true_color.h"

#include <algorithm>
#include <cstddef>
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

inline uint32_t CacheKey(uint32_t b0, uint32_t b1, uint32_t b2) {
  return (b0 >> 2) << 12 | (b1 >> 2) << 6 | b2 >> 2;
}

// The entry the tree gives a colour, found once per cache key: below the parent of the node
// where the colour's descent ends.
uint32_t EntryFor(const ColorTree& tree, uint32_t b0, uint32_t b1, uint32_t b2) {
  const uint8_t colour[3] = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1),
                             static_cast<uint8_t>(b2)};
  const ColorNode& end = tree.Descend(colour);
  return tree.FindClosest(*end.parent, colour, 0);
}

// The cache of any palette: one 16-bit index per key, -1 until first needed.
class IndexCache {
 public:
  IndexCache(const ColorTree& tree, int16_t* indices)
      : tree_(tree), indices_(indices), palette_(tree.image().palette) {
    std::fill_n(indices, kCacheEntries, -1);
  }
  using Storage = int16_t;
  static constexpr size_t kSize = kCacheEntries;

  uint32_t IndexFor(uint32_t b0, uint32_t b1, uint32_t b2) const {
    int16_t& cached = indices_[CacheKey(b0, b1, b2)];
    if (cached < 0) cached = static_cast<int16_t>(EntryFor(tree_, b0, b1, b2));
    return static_cast<uint32_t>(cached);
  }
  uint32_t Entry(uint32_t index, int c) const { return palette_[index][c]; }

 private:
  const ColorTree& tree_;
  int16_t* const indices_;
  const uint8_t (*const palette_)[4];
};

// The cache of a palette of at most two entries, the reduction to black and white: a byte per
// key (0 not yet known, else the index plus 1), and the two entries kept at hand.
class TwoEntryCache {
 public:
  TwoEntryCache(const ColorTree& tree, uint8_t* bits) : tree_(tree), bits_(bits) {
    std::memset(bits, 0, kSize);
    for (int c = 0; c < 3; ++c) {
      first_[c] = tree.image().palette[0][c];
      second_[c] = tree.image().palette[1][c];
    }
  }
  using Storage = uint8_t;
  static constexpr size_t kSize = kCacheEntries;

  uint32_t IndexFor(uint32_t b0, uint32_t b1, uint32_t b2) const {
    uint8_t& byte = bits_[CacheKey(b0, b1, b2)];
    uint32_t known = byte;
    if (known == 0) {
      known = EntryFor(tree_, b0, b1, b2) + 1;
      byte = static_cast<uint8_t>(known);
    }
    return known - 1;
  }
  uint32_t Entry(uint32_t index, int c) const { return index != 0 ? second_[c] : first_[c]; }

 private:
  const ColorTree& tree_;
  uint8_t* const bits_;
  uint32_t first_[3], second_[3];
};

// One row in scan order, kStep +1 (left to right) or -1. A pixel's error goes 7 sixteenths to
// the next pixel of its row, and 3, 5 and 1 to the pixels of the next row behind, below and
// ahead of it. The share of the next pixel is carried along rather than stored, as the error
// itself, which is also the share of the pixel below and ahead; the next row's entries are
// summed as the row goes and each stored once, when no later pixel adds to it. So every entry of
// next is written (the outer two take the shares pushed past either end and are never read), and
// current is only read.
template <int kStep, typename Cache>
void DitherRow(const Cache& cache, const uint8_t* source, uint32_t pixelBytes, uint8_t* target,
               uint32_t width, const Error* current, Error* next) {
  // Entry x + 1 belongs to pixel x. The pointers step along the row together, so that 32-bit
  // builds need no 64-bit index.
  const size_t first = kStep > 0 ? 0 : size_t{width} - 1;
  const ptrdiff_t pixelStep = kStep * static_cast<ptrdiff_t>(pixelBytes);
  const uint8_t* pixel = source + first * pixelBytes;
  uint8_t* out = target + first;
  const Error* here = current + first + 1;
  Error* done = next + first + 1 - kStep;  // next[x + 1 - step]
  int32_t behind[3] = {};                  // what next[x + 1 - step] holds so far
  int32_t below[3] = {};                   // ... and next[x + 1]: the error of the pixel before
  for (uint32_t i = 0; i < width; ++i, pixel += pixelStep, out += kStep, here += kStep) {
    uint32_t colour[3];
    for (int c = 0; c < 3; ++c) {
      colour[c] = static_cast<uint32_t>(
          std::clamp(pixel[c] + (here->byte[c] + 7 * below[c] + 8) / 16, 0, 255));
    }
    const uint32_t index = cache.IndexFor(colour[0], colour[1], colour[2]);
    *out = static_cast<uint8_t>(index);
    for (int c = 0; c < 3; ++c) {
      const int32_t error = static_cast<int32_t>(colour[c] - cache.Entry(index, c));
      done->byte[c] = behind[c] + 3 * error;
      behind[c] = below[c] + 5 * error;
      below[c] = error;
    }
    done += kStep;
  }
  // done is next[x + 1 - step] for x one step past the last pixel now.
  for (int c = 0; c < 3; ++c) {
    done->byte[c] = behind[c];
    done[kStep].byte[c] = below[c];
  }
}

template <typename Cache>
bool DitherWith(const ColorTree& tree) {
  const TreeImage& image = tree.image();
  // Two rows of width + 2 entries: entry x + 1 belongs to pixel x, the outer two take the
  // error pushed past either end of a row.
  const uint32_t entries = image.width + 2;
  if (!core::BufferBytes(uint64_t{entries} * sizeof(Error), 2)) return false;
  core::scoped_buffer<typename Cache::Storage> storage;
  core::scoped_buffer<Error> rows;
  if (!storage.TryReset(Cache::kSize) || !rows.TryReset(size_t{2} * entries)) return false;
  const Cache cache(tree, storage.get());
  // The first row reads what no row before it left.
  std::memset(rows.get(), 0, size_t{entries} * sizeof(Error));
  Error* current = rows.get();
  Error* next = current + entries;

  const uint8_t* sourceRow = image.source;
  uint8_t* targetRow = image.target;
  for (uint32_t y = 0; y < image.height; ++y) {
    // Even rows go right to left, odd rows left to right.
    if (y % 2 == 0) {
      DitherRow<-1>(cache, sourceRow, image.pixelBytes, targetRow, image.width, current, next);
    } else {
      DitherRow<1>(cache, sourceRow, image.pixelBytes, targetRow, image.width, current, next);
    }
    std::swap(current, next);
    sourceRow += image.sourceStride;
    targetRow += image.targetStride;
  }
  return true;
}

}  // namespace

bool DitherTrueColor(const ColorTree& tree) {
  return tree.colourCount() <= 2 ? DitherWith<TwoEntryCache>(tree) : DitherWith<IndexCache>(tree);
}
